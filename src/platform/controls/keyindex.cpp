/*
 * Finds tree nodes by key in a linear-probing table whose slot count is always a power of two.
 * Each slot keeps a key's hash and its node, and the key itself is read back from the node through
 * keyOf_. insert grows the table so that no more than half the slots are used. slotOf gives either
 * the key's slot or the first free slot where it would go. erase leaves a removed mark that keeps
 * later keys findable, and the next rehash drops it.
 */
#include "platform/controls/keyindex.h"

#include <QHashFunctions>

namespace controls {

namespace {
size_t hashOf(QByteArrayView key) { return qHash(key, QHashSeed::globalSeed()); }
} // namespace

QTreeWidgetItem* KeyIndex::removed()
{
    // The address of this static char can be no node's, so it marks an erased slot without being
    // null.
    static char marker;
    return reinterpret_cast<QTreeWidgetItem*>(&marker);
}

size_t KeyIndex::slotOf(QByteArrayView key, size_t hash) const
{
    // A power of two less one: with 16 slots, hash 0x23 starts at slot 3, and a step past slot 15
    // wraps to 0.
    const size_t mask = slots_.size() - 1;
    // Equal to the size means no removed slot has been passed yet.
    size_t free = slots_.size();
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        // An empty slot ends the run, so the key is absent. The loop always reaches one, because
        // at most half the slots are used or marked.
        if (!s.item)
            return free < slots_.size() ? free : i;
        if (s.item == removed()) {
            if (free == slots_.size())
                free = i;
        } else if (s.hash == hash && keyOf_(s.item) == key) {
            return i;
        }
    }
}

QTreeWidgetItem* KeyIndex::find(QByteArrayView key) const
{
    if (slots_.empty())
        return nullptr;
    const size_t hash = hashOf(key);
    const Slot& s = slots_[slotOf(key, hash)];
    // slotOf may have given a free slot, so the slot is checked again before its node is returned.
    return s.item && s.item != removed() && s.hash == hash && keyOf_(s.item) == key ? s.item : nullptr;
}

bool KeyIndex::insert(QTreeWidgetItem* item)
{
    // At most half the slots in use, so that a key is found within a few steps.
    if ((used_ + 1) * 2 > slots_.size())
        rehash(std::max<size_t>(16, slots_.size() * 2));
    const QByteArrayView key = keyOf_(item);
    const size_t hash = hashOf(key);
    Slot& s = slots_[slotOf(key, hash)];
    // A live node already holds this key; a node inserted twice also lands here.
    if (s.item && s.item != removed())
        return false;
    // A reused removed slot was counted already.
    if (!s.item)
        ++used_;
    s = {hash, item};
    return true;
}

void KeyIndex::erase(const QTreeWidgetItem* item)
{
    if (slots_.empty())
        return;
    const QByteArrayView key = keyOf_(item);
    Slot& s = slots_[slotOf(key, hashOf(key))];
    // A different node under the same key is left listed.
    if (s.item == item)
        s.item = removed(); // still used: the keys after it in the run must stay findable
}

void KeyIndex::reserve(size_t keys)
{
    size_t capacity = 16;
    // reserve(100) asks for 200 slots: 16, 32, 64, 128, then 256.
    while (capacity < keys * 2)
        capacity *= 2;
    // The table never shrinks.
    if (capacity > slots_.size())
        rehash(capacity);
}

void KeyIndex::rehash(size_t capacity)
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot());
    used_ = 0;
    const size_t mask = capacity - 1;
    for (const Slot& s : old) {
        // Removed marks are dropped here, so used_ counts only live nodes again.
        if (!s.item || s.item == removed())
            continue;
        size_t i = s.hash & mask;
        // The kept keys are unique already, so the first empty slot is taken without comparing
        // keys.
        while (slots_[i].item)
            i = (i + 1) & mask;
        slots_[i] = s;
        ++used_;
    }
}

void KeyIndex::clear()
{
    // The next insert starts again at 16 slots.
    slots_.clear();
    used_ = 0;
}

} // namespace controls
