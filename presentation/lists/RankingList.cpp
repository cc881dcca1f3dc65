/*
 * Shows the lowest-ranked ids of a score table as rows stacked downwards, at most m_MaxCount of
 * them. ResetContent sorts the ids, gives each shown one a row through GetItem, tells the
 * listeners and either places the rows or slides them. Rows are cloned from a hidden template and
 * reused through m_ItemPool, while m_Items maps an id to its current row. A row that loses its
 * place gets index -1, slides to the slot below the last one and is recycled when the slide ends,
 * so it stays in m_Items until then.
 */
#include "presentation/lists/RankingList.h"

#include <algorithm>

#include "engine/animation/Tween.h"
#include "engine/animation/Tweens.h"
#include "engine/objects/Cloning.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRectTransform.h"

namespace OrlaxEngine::UI {

using Item = RankingList::RankingListItem;

void RankingList::Awake() {
    // A function-local static, so the registration runs once however many lists wake.
    static const bool registered = [] {
        Cloning::Register<Item>([](const Item&, Item&) {});  // a copied row is bound afresh
        return true;
    }();
    (void)registered;
    // Without an assigned template the first child serves as one; it is hidden and only its copies
    // are shown.
    if (!m_Model.Get() && transform()->childCount() > 0) m_Model = transform()->GetChild(0)->zorvid();
    if (Zorvid* model = m_Model.Get()) {
        if (auto* r = model->GetComponent<RectTransform>()) m_ModelPosition = r->anchoredPosition();
        model->SetActive(false);
    }
}

RectTransform* RankingList::rectTransform() {
    if (!m_RectTransform.Get()) m_RectTransform = zorvid()->GetComponent<RectTransform>();
    return m_RectTransform.Get();
}

void RankingList::SetMaxCount(int count) {
    // Clamped before the comparison, so a negative count on a list already at zero causes no
    // rebuild.
    count = std::max(count, 0);
    if (count == m_MaxCount) return;
    m_MaxCount = count;
    ResetContent(false);
}

int RankingList::GetRankData(const std::string& id) const {
    auto it = m_RankDatas.find(id);
    return it == m_RankDatas.end() ? -1 : it->second;
}

Transform* RankingList::GetItemTransformById(const std::string& id) const {
    auto it = m_Items.find(id);
    return it != m_Items.end() && it->second.Get() ? it->second.Get()->transform() : nullptr;
}

int RankingList::GetIndexById(const std::string& id) const {
    auto it = m_Items.find(id);
    return it != m_Items.end() && it->second.Get() ? it->second.Get()->GetIndex() : -1;
}

void RankingList::AddOnItemUpdateCallback(ItemUpdate callback, const void* tag) {
    m_OnItemUpdate.push_back({std::move(callback), tag});
}

void RankingList::RemoveOnItemUpdateCallback(const void* tag) {
    std::erase_if(m_OnItemUpdate, [tag](const Listener& l) { return l.tag == tag; });
}

Item* RankingList::GetFreeItem() {
    Item* item = nullptr;
    // Pooled rows may have been destroyed meanwhile; null references are dropped until a live one
    // turns up, and only then is a new copy made.
    while (!item && !m_ItemPool.empty()) {
        item = m_ItemPool.front().Get();
        m_ItemPool.pop_front();
    }
    if (!item) {
        Zorvid* model = m_Model.Get();
        if (!model) return nullptr;
        Zorvid* copy = Cloning::Instantiate(*model, transform());
        item = copy->GetComponent<Item>();
        if (!item) item = copy->AddComponent<Item>();
    }
    // The list must be set first, since the position is computed from its row height and count. A
    // reused row still has index -1 here, so it starts below the last slot and slides in from
    // there.
    item->SetRankingList(this);
    item->ResetPosition();
    item->SetActive(true);
    return item;
}

void RankingList::RecycleItemById(const std::string& id) {
    auto it = m_Items.find(id);
    if (it == m_Items.end()) return;
    Item* item = it->second.Get();
    // The entry goes even when its row is already gone, so a later GetItem for the id starts with
    // a fresh row.
    m_Items.erase(it);
    if (!item) return;
    // A slide still running would move the row after it has been reused, or recycle its old
    // id's new row when it ends.
    if (RectTransform* r = item->rectTransform()) Tweening::Tweens::Kill(r);
    item->SetIndex(-1);
    item->SetActive(false);
    m_ItemPool.emplace_back(item);
}

// Returns the id's present row, even one on its way out, so an id that comes back is turned around
// and not duplicated. Null only when there is neither a free row nor a template.
Item* RankingList::GetItem(const std::string& id) {
    auto it = m_Items.find(id);
    if (it != m_Items.end() && it->second.Get()) return it->second.Get();
    Item* item = GetFreeItem();
    if (!item) return nullptr;
    m_Items[id] = item;
    item->SetId(id);
    return item;
}

// Ascending: the smallest rank value comes first. Equal ranks keep the order of m_RankDatas
// because the caller uses a stable sort.
bool RankingList::Sort(const std::string& a, const std::string& b) const {
    return GetRankData(a) < GetRankData(b);
}

void RankingList::OnItemUpdate(const std::string& id, bool immediate) {
    Transform* row = GetItemTransformById(id);
    const int rank = GetRankData(id);
    const std::vector<Listener> listeners = m_OnItemUpdate;  // a callback may change the list
    for (const Listener& l : listeners)
        if (l.call) l.call(row, id, rank, immediate);
}

std::shared_ptr<Tweening::Tween> RankingList::GetMoveTween(const std::string& id, RectTransform* row,
                                                           Vector2 target) {
    if (m_GetMoveTween)
        if (auto tween = m_GetMoveTween(*this, id, row, target)) return tween;
    return Tweening::Tweens::DOAnchorPos(row, target, kDefaultTweenSeconds);
}

std::shared_ptr<Tweening::Tween> RankingList::GetRemoveTween(const std::string& id, RectTransform* row,
                                                             Vector2 target) {
    if (m_GetRemoveTween)
        if (auto tween = m_GetRemoveTween(*this, id, row, target)) return tween;
    return Tweening::Tweens::DOAnchorPos(row, target, kDefaultTweenSeconds);
}

// With 3 slots and ids a, b, c, d ranked 1 to 4, the height is 3 rows and a to c get indices 0 to
// 2. When not immediate, d is skipped unless it already has a row, for instance after being
// overtaken; that row then gets index -1 and slides out.
void RankingList::ResetContent(bool immediate) {
    std::vector<std::string> ids;
    for (const auto& [id, rank] : m_RankDatas) ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(),
                     [this](const std::string& a, const std::string& b) { return Sort(a, b); });

    // A template may give a negative count: no slot, as SetMaxCount makes of it.
    const std::size_t slots = static_cast<std::size_t>(std::max(m_MaxCount, 0));
    if (auto* fitter = zorvid()->GetComponent<ContentSizeFitter>())
        fitter->verticalFit = ContentSizeFitter::FitMode::Unconstrained;
    if (RectTransform* own = rectTransform())
        own->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                       m_ChildHeight * static_cast<float>(std::min(slots, ids.size())));

    if (immediate) {
        std::vector<std::string> assigned;
        // The ids are copied first because RecycleItemById erases from m_Items, which would
        // invalidate the iterator.
        for (const auto& [id, item] : m_Items) assigned.push_back(id);
        for (const std::string& id : assigned) RecycleItemById(id);
        for (std::size_t i = 0; i < ids.size() && i < slots; ++i) {
            Item* item = GetItem(ids[i]);
            if (!item) return;
            item->SetIndex(static_cast<int>(i));
            OnItemUpdate(ids[i], true);
            // GetItem placed the row before its index was known, so it is placed again at its real
            // slot.
            item->ResetPosition();
        }
        return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i >= slots && !m_Items.contains(ids[i])) continue;
        Item* item = GetItem(ids[i]);
        if (!item) return;
        item->SetIndex(static_cast<int>(i));
        OnItemUpdate(ids[i], false);
        item->MoveToIndex(false);
    }
    // Gathered first because Remove may call a tween provider, which could change m_Items during
    // the loop.
    std::vector<Item*> gone;
    for (const auto& [id, ref] : m_Items)
        if (!m_RankDatas.contains(id) && ref.Get()) gone.push_back(ref.Get());
    for (Item* item : gone) item->Remove();
}

// Anchored at the parent's top centre with the pivot in the row's middle, which GetTargetPosition
// relies on.
void Item::Awake() {
    if (RectTransform* r = rectTransform()) {
        r->SetAnchorMin({0.5f, 1});
        r->SetAnchorMax({0.5f, 1});
        r->SetPivot({0.5f, 0.5f});
    }
}

RectTransform* Item::rectTransform() {
    if (!m_RectTransform.Get()) m_RectTransform = zorvid()->GetComponent<RectTransform>();
    return m_RectTransform.Get();
}

void Item::SetId(const std::string& id) {
    m_Id = id;
    zorvid()->SetName(id);
}

void Item::SetActive(bool active) {
    zorvid()->SetActive(active);
}

void Item::SetIndex(int index) {
    RankingList* list = m_RankingList.Get();
    // An index past the last slot becomes -1, the mark of a row without a place: with a maximum of
    // 3, index 2 is kept and 3 is not.
    m_index = list && index < list->m_MaxCount ? index : -1;
}

Vector2 Item::GetTargetPosition() const {
    const RankingList* list = m_RankingList.Get();
    if (!list) return {};
    // A row without a place aims one slot below the last. With rows 100 high and a maximum of 5,
    // index 2 lies at y = -250 and index -1 at y = -550; the half row reaches the centre pivot.
    const int slot = m_index >= 0 ? m_index : std::max(list->m_MaxCount, 0);
    return {0, -(static_cast<float>(slot) + 0.5f) * list->m_ChildHeight};
}

void Item::ResetPosition() {
    if (RectTransform* r = rectTransform()) r->SetAnchoredPosition(GetTargetPosition());
}

void Item::MoveToIndex(bool remove) {
    RankingList* list = m_RankingList.Get();
    RectTransform* r = rectTransform();
    if (!list || !r) return;
    transform()->SetAsFirstSibling();
    // Ends the earlier slide together with its closing callback, so a row called back while
    // leaving is not recycled.
    Tweening::Tweens::Kill(r);
    const Vector2 target = GetTargetPosition();
    auto tween = remove ? list->GetRemoveTween(m_Id, r, target) : list->GetMoveTween(m_Id, r, target);
    auto sequence = Tweening::Tweens::NewSequence();
    sequence->Append(tween);
    // The callback holds a reference and tests it, as the row may be destroyed before the slide
    // ends.
    Ref<Item> self(this);
    sequence->AppendCallback([self] {
        if (Item* item = self.Get()) item->ChangeCallBack();
    });
    sequence->SetTarget(r);  // killed with the row's other tweens when it moves again
}

// Leaves by the ordinary move tween, whereas Remove uses the removal tween; both end in recycling.
void Item::MoveToOrigin() {
    m_index = -1;
    MoveToIndex(false);
}

void Item::Remove() {
    m_index = -1;
    MoveToIndex(true);
}

void Item::ChangeCallBack() {
    // Runs after every slide, but only a row without a place is recycled; one that reached a real
    // slot stays.
    if (m_index != -1) return;
    if (RankingList* list = m_RankingList.Get()) list->RecycleItemById(m_Id);
}

}  // namespace OrlaxEngine::UI
