#pragma once
// A leaderboard whose rows slide to their new places when ranks change: the ids are sorted by
// rank, the best m_MaxCount get rows copied from a template, the scripts fill each row, and rows
// that drop out slide below the list and return to a pool when their tween ends. Main thread.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class RectTransform;
class Transform;
class Zorvid;
namespace Tweening {
class Tween;
}
}  // namespace OrlaxEngine

namespace OrlaxEngine::UI {

class RankingList : public Component {
public:
    class RankingListItem;
    // (row, id, rank, immediate): the scripts fill the row.
    using ItemUpdate = std::function<void(Transform* row, const std::string& id, int rank, bool immediate)>;
    // (list, id, row, target) -> the tween that moves the row there, or none for the default.
    using TweenProvider = std::function<std::shared_ptr<Tweening::Tween>(RankingList&, const std::string& id,
                                                                         RectTransform* row, Vector2 target)>;
    static constexpr float kDefaultTweenSeconds = 0.5f;

    Ref<Zorvid> m_Model;
    Vector2 m_ModelPosition;
    int m_MaxCount = 0;
    float m_ChildHeight = 0;

    RectTransform* rectTransform();
    void SetMaxCount(int count);
    int GetMaxCount() const { return m_MaxCount; }
    float GetChildHeight() const { return m_ChildHeight; }
    void ResetContent(bool immediate);
    Transform* GetItemTransformById(const std::string& id) const;
    int GetIndexById(const std::string& id) const;

    // tag identifies the callback for RemoveOnItemUpdateCallback (the scripts pass their function).
    void AddOnItemUpdateCallback(ItemUpdate callback, const void* tag = nullptr);
    void RemoveOnItemUpdateCallback(const void* tag);
    void ClearOnItemUpdateCallback() { m_OnItemUpdate.clear(); }
    void SetGetRemoveTween(TweenProvider provider) { m_GetRemoveTween = std::move(provider); }
    void SetGetMoveTween(TweenProvider provider) { m_GetMoveTween = std::move(provider); }

    void SetRankDatas(std::map<std::string, int> datas) { m_RankDatas = std::move(datas); }
    const std::map<std::string, int>& GetRankDatas() const { return m_RankDatas; }
    void SetRankData(const std::string& id, int rank) { m_RankDatas[id] = rank; }
    int GetRankData(const std::string& id) const;
    void RemoveRankData(const std::string& id) { m_RankDatas.erase(id); }
    void ClearRankDatas() { m_RankDatas.clear(); }

    // Rows waiting in the pool.
    std::size_t PoolCount() const { return m_ItemPool.size(); }

    RankingListItem* GetFreeItem();
    void RecycleItemById(const std::string& id);
    RankingListItem* GetItem(const std::string& id);
    bool Sort(const std::string& a, const std::string& b) const;
    void OnItemUpdate(const std::string& id, bool immediate);
    std::shared_ptr<Tweening::Tween> GetRemoveTween(const std::string& id, RectTransform* row,
                                                    Vector2 target);
    std::shared_ptr<Tweening::Tween> GetMoveTween(const std::string& id, RectTransform* row, Vector2 target);

protected:
    void Awake() override;

private:
    struct Listener {
        ItemUpdate call;
        const void* tag;
    };
    Ref<RectTransform> m_RectTransform;
    std::vector<Listener> m_OnItemUpdate;
    TweenProvider m_GetRemoveTween, m_GetMoveTween;
    std::deque<Ref<RankingListItem>> m_ItemPool;
    std::map<std::string, Ref<RankingListItem>> m_Items;
    std::map<std::string, int> m_RankDatas;
};

class RankingList::RankingListItem : public Component {
public:
    Ref<RankingList> m_RankingList;
    std::string m_Id;
    int m_index = -1;

    RectTransform* rectTransform();
    void SetRankingList(RankingList* list) { m_RankingList = list; }
    void SetId(const std::string& id);
    void SetActive(bool active);
    void SetIndex(int index);
    int GetIndex() const { return m_index; }
    Vector2 GetTargetPosition() const;
    void ResetPosition();
    void MoveToIndex(bool remove);
    void MoveToOrigin();
    void Remove();
    void ChangeCallBack();

protected:
    void Awake() override;

private:
    Ref<RectTransform> m_RectTransform;
};

}  // namespace OrlaxEngine::UI
