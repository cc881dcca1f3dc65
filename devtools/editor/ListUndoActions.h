#pragma once
// Undo actions over lists: an element added, removed, replaced or moved. The list is reached
// through IUndoList, which ListOf makes for a std::vector; the vector must outlive the actions
// that refer to it. Indices are not checked: one outside the list raises std::out_of_range to
// the caller of Undo or Redo, and removing an element that is not there changes nothing.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/reflection/MemberTable.h"
#include "core/reflection/Value.h"
#include "devtools/editor/BaseUndoAction.h"

namespace Tools {

class IUndoList {
public:
    virtual ~IUndoList() = default;
    virtual std::int32_t Count() const = 0;
    virtual Framework::Value Get(std::int32_t index) const = 0;
    virtual void Set(std::int32_t index, const Framework::Value& element) = 0;
    virtual void Add(const Framework::Value& element) = 0;
    // The first element equal to `element`, when there is one.
    virtual void Remove(const Framework::Value& element) = 0;
    virtual void Insert(std::int32_t index, const Framework::Value& element) = 0;
};

namespace detail {
template <class T>
class VectorUndoList final : public IUndoList {
public:
    explicit VectorUndoList(std::vector<T>& list) : m_list(&list) {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(m_list->size()); }
    Framework::Value Get(std::int32_t index) const override {
        return Type().Get(&m_list->at(Checked(index)));
    }
    void Set(std::int32_t index, const Framework::Value& element) override {
        m_list->at(Checked(index)) = From(element);
    }
    void Add(const Framework::Value& element) override { m_list->push_back(From(element)); }
    void Remove(const Framework::Value& element) override {
        const T e = From(element);
        if (auto at = std::find(m_list->begin(), m_list->end(), e); at != m_list->end()) m_list->erase(at);
    }
    void Insert(std::int32_t index, const Framework::Value& element) override {
        if (index < 0 || index > Count())
            throw std::out_of_range("Index must be within the bounds of the List.");
        m_list->insert(m_list->begin() + index, From(element));
    }

private:
    static const Framework::Reflection::TypeInfo& Type() { return Framework::Reflection::TypeOf<T>(); }
    static std::size_t Checked(std::int32_t index) {
        if (index < 0) throw std::out_of_range("Index was out of range.");
        return static_cast<std::size_t>(index);
    }
    static T From(const Framework::Value& element) {
        T out{};
        if (!Type().Set(&out, element))
            throw std::invalid_argument("The value is not of the list's element type " + Type().FullName() +
                                        ".");
        return out;
    }
    std::vector<T>* m_list;
};
}  // namespace detail

template <class T>
requires std::equality_comparable<T> std::shared_ptr<IUndoList> ListOf(std::vector<T>& list) {
    return std::make_shared<detail::VectorUndoList<T>>(list);
}

class AddListElementUndoAction : public BaseUndoAction {
public:
    AddListElementUndoAction(std::shared_ptr<IUndoList> list, Framework::Value element)
        : list(std::move(list)), element(std::move(element)) {}
    // Undo removes the element; Redo appends it at the end, wherever it stood before.
    void Undo() override;
    void Redo() override;

    std::shared_ptr<IUndoList> list;
    Framework::Value element;
};

class RemoveListElementUndoAction : public BaseUndoAction {
public:
    RemoveListElementUndoAction(std::shared_ptr<IUndoList> list, Framework::Value element, std::int32_t index)
        : list(std::move(list)), element(std::move(element)), index(index) {}
    void Undo() override;
    void Redo() override;

    std::shared_ptr<IUndoList> list;
    Framework::Value element;
    std::int32_t index;
};

class SetListElementUndoAction : public BaseUndoAction {
public:
    // The previous element comes before the new one.
    SetListElementUndoAction(std::shared_ptr<IUndoList> list, Framework::Value origElement,
                             Framework::Value element, std::int32_t index)
        : list(std::move(list)),
          element(std::move(element)),
          origElement(std::move(origElement)),
          index(index) {}
    void Undo() override;
    void Redo() override;

    std::shared_ptr<IUndoList> list;
    Framework::Value element;
    Framework::Value origElement;
    std::int32_t index;
};

class SwitchListElementUndoAction : public BaseUndoAction {
public:
    SwitchListElementUndoAction(std::shared_ptr<IUndoList> list, std::int32_t index, std::int32_t origIndex)
        : list(std::move(list)), index(index), origIndex(origIndex) {}
    // Undo moves the element now at `index` to `origIndex`; Redo the other way round.
    void Undo() override;
    void Redo() override;

    std::shared_ptr<IUndoList> list;
    std::int32_t index;
    std::int32_t origIndex;
};

}  // namespace Tools
