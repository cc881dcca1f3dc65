#pragma once
// Reading one self-describing XML record for the record harnesses: the documented conversion
// failures are a refusal, anything else escapes and fails the run.
#include <stdexcept>

#include "core/reflection/Format.h"
#include "core/reflection/NumberText.h"
#include "core/xml/IXmlElement.h"

namespace fuzz {

// False when the read ends in FormatException, OverflowException or std::invalid_argument.
inline bool ReadRecord(IXmlElement& record, Orvane::Platform::XmlElement elem) {
    try {
        record.LoadData(elem);
        return true;
    } catch (const Framework::FormatException&) {
    } catch (const Framework::OverflowException&) {
    } catch (const std::invalid_argument&) {
    }
    return false;
}

}  // namespace fuzz
