#pragma once

#include <QByteArrayView>
#include <vector>

class QTreeWidgetItem;

namespace controls {

// The nodes of a tree by their keys: an open-addressing table of each key's hash and
// its node, which holds the key itself, as UTF-8. A million keys then cost 32 MB and
// no allocation each, where a node-based table costs twice that and one allocation
// per key.
class KeyIndex {
public:
    using KeyOf = QByteArrayView (*)(const QTreeWidgetItem*);
    explicit KeyIndex(KeyOf keyOf) : keyOf_(keyOf) {}

    QTreeWidgetItem* find(QByteArrayView key) const;
    // Lists the node under the key it holds; false when another node holds the key.
    bool insert(QTreeWidgetItem* item);
    // Unlists the node, if it is listed.
    void erase(const QTreeWidgetItem* item);
    void reserve(size_t keys);
    void clear();

private:
    struct Slot {
        size_t hash = 0;
        QTreeWidgetItem* item = nullptr; // null: never used
    };
    static QTreeWidgetItem* removed();
    // The slot holding the key, or else the free slot where it would go.
    size_t slotOf(QByteArrayView key, size_t hash) const;
    void rehash(size_t capacity);

    KeyOf keyOf_;
    std::vector<Slot> slots_;
    size_t used_ = 0; // slots holding a node or marked removed
};

} // namespace controls
