// The editor's undo history over values an editor tool records (the input: a list of steps, each
// an edit of an integer, a float or a text field with its new value, an undo or a redo, at most
// 60, fewer than the history keeps). Whatever the values (NaN, the extremes, any bytes) and the
// merging of steps on one field, undoing everything gives back the first state and redoing
// everything the last (floats equal as the history compares them); nothing escapes.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/reflection/DataSerializeAttribute.h"
#include "devtools/editor/MemberUndoActions.h"
#include "devtools/editor/UndoManager.h"

using namespace Tools;
using Framework::Value;

namespace {

struct Knob {
    int F = 0;
    float X = 0.0f;
    std::string S;
    static const Framework::Reflection::MemberTable& Reflect() {
        static const auto table = Framework::Reflection::MemberTable::Describe<Knob>()
                                      .Field("F", &Knob::F)
                                      .Field("X", &Knob::X)
                                      .Field("S", &Knob::S)
                                      .Build();
        return table;
    }
    // Floats as the history compares them: an edit back to -0 from 0 cancels the step, and a NaN may
    // come back quieted, so equal values (and any two NaNs) count as the same.
    bool Same(const Knob& o) const {
        return F == o.F && (X == o.X || (std::isnan(X) && std::isnan(o.X))) && S == o.S;
    }
};

template <class T>
void Edit(UndoManager& undo, Knob& k, const char* field, T& member, T to) {
    auto action = std::make_shared<FieldUndoAction>(k, field, Value(member), Value(to));
    member = to;
    undo.Record(action);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UndoManager undo;
    Knob knob;
    const Knob first = knob;
    std::size_t at = 0;
    auto take = [&](std::size_t n) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n && at < size; ++i) v = v << 8 | data[at++];
        return v;
    };
    for (int step = 0; step < 60 && at < size; ++step) {
        switch (data[at++] % 5) {
            case 0:
                Edit(undo, knob, "F", knob.F, static_cast<int>(take(4)));
                break;
            case 1: {
                const std::uint32_t bits = take(4);
                float f;
                std::memcpy(&f, &bits, sizeof f);
                Edit(undo, knob, "X", knob.X, f);
                break;
            }
            case 2: {
                const std::size_t n = std::min<std::size_t>(take(1), size - at);
                Edit(undo, knob, "S", knob.S, std::string(fuzz::AsText(data + at, n)));
                at += n;
                break;
            }
            case 3:
                undo.Undo();
                break;
            default:
                undo.Redo();
        }
    }
    while (undo.canRedo()) undo.Redo();
    const Knob last = knob;
    while (undo.canUndo()) undo.Undo();
    fuzz::Check(knob.Same(first), "undoing everything did not give back the first state");
    while (undo.canRedo()) undo.Redo();
    fuzz::Check(knob.Same(last), "redoing everything did not give back the last state");
    return 0;
}
