/*
 * Fills the script host's pool slots with process-wide pools and empties them again. The slots get
 * pointers that own nothing, so replacing or clearing one leaves its pool and the instances parked
 * there untouched.
 */
#include "gameplay/pool/ScriptPools.h"

#include <memory>

#include "gameplay/pool/BaitAssetPool.h"
#include "gameplay/pool/FishAssetPool.h"
#include "gameplay/pool/RodAssetPool.h"
#include "script/MoldelAssetPools.h"

namespace Gameplay::Pool {

namespace {
// The pools live for the whole process; the slot only borrows them.
std::shared_ptr<IMoldelAssetPool> Borrowed(IMoldelAssetPool& pool) {
    // An empty owner gives a pointer with no control block: it is non-null, yet releasing it
    // deletes nothing.
    return std::shared_ptr<IMoldelAssetPool>(std::shared_ptr<void>(), &pool);
}
}  // namespace

void InstallScriptPools() {
    // Instance() builds a pool on its first call; a repeated install hands over the same three.
    MoldelAssetPools::Install(MoldelPoolType::Rod, Borrowed(RodAssetPool::Instance()));
    MoldelAssetPools::Install(MoldelPoolType::Bait, Borrowed(BaitAssetPool::Instance()));
    MoldelAssetPools::Install(MoldelPoolType::Fish, Borrowed(FishAssetPool::Instance()));
}

void UninstallScriptPools() {
    for (MoldelPoolType type : {MoldelPoolType::Fish, MoldelPoolType::Bait, MoldelPoolType::Rod})
        MoldelAssetPools::Install(type, nullptr);
}

}  // namespace Gameplay::Pool
