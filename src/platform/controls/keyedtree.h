#pragma once

#include "platform/controls/keyindex.h"

#include <QIcon>
#include <QTreeWidget>
#include <exception>
#include <functional>

namespace controls {

class KeyedItem;

// The text as UTF-8 in a buffer of exactly its size.
QByteArray ExactUtf8(const QString& text);

// Tree errors, numbered as the program handles them.
class TreeError : public std::exception {
public:
    explicit TreeError(int number) : number_(number) {}
    int number() const { return number_; }
    const char* what() const noexcept override { return number_ == 35602 ? "Key is not unique" : "Element not found"; }

private:
    int number_;
};

inline constexpr int kElementNotFound = 35601;
inline constexpr int kKeyNotUnique = 35602;

// A tree whose nodes may carry a unique key, an image and a selected image (indexes
// into an image list counted from 1). Nodes are added under a parent named by key.
class KeyedTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit KeyedTree(QWidget* parent = nullptr);

    void setImageList(const QList<QIcon>& images) { images_ = images; }

    // parentKey empty: a top-level node. key empty: a node without key.
    // Throws 35601 when the parent is missing, 35602 when the key is taken.
    QTreeWidgetItem* addNode(const QString& parentKey, const QString& key, const QString& text, int image,
                             int selectedImage);
    QTreeWidgetItem* addChild(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                              int selectedImage);
    // The same with key and text already in UTF-8, as a large tree holds them.
    QTreeWidgetItem* addChildUtf8(QTreeWidgetItem* parent, QByteArray key, QByteArray text, int image,
                                  int selectedImage);

    bool hasNode(const QString& key) const { return findNode(key) != nullptr; }
    QTreeWidgetItem* node(const QString& key) const;     // throws 35601
    QTreeWidgetItem* findNode(const QString& key) const; // or nullptr
    // Removes the node and everything under it. Throws 35601.
    void removeNode(const QString& key);
    void removeItem(QTreeWidgetItem* item);
    // Throws 35602 when another node has the key.
    void setKey(QTreeWidgetItem* item, const QString& key);
    void clearNodes();

    // Between these, new top-level nodes (and all added under them) are kept aside and
    // shown at once at the end: filling a large tree is then many times faster.
    void beginFill() { filling_ = true; }
    // Room for about this many keyed nodes.
    void reserve(int nodes) { byKey_.reserve(nodes); }
    void endFill();

    // A large tree reads a node's children only when they are needed. A node marked
    // unread shows that it can be expanded; the child reader reads its children when it
    // is expanded, when a child is added under it, or on readChildren. A key not in the
    // tree goes to the path reader, which reads the nodes on its way, before findNode
    // gives up on it.
    using ChildReader = std::function<void(QTreeWidgetItem* parent)>;
    using PathReader = std::function<void(const QString& key)>;
    void setReaders(ChildReader children, PathReader path);
    static void setChildrenUnread(QTreeWidgetItem* item);
    static bool childrenUnread(const QTreeWidgetItem* item);
    static void readChildren(QTreeWidgetItem* item);
    // Reads every node under this one, however deep (as the * key shows them all).
    static void readAllUnder(QTreeWidgetItem* item);

    QTreeWidgetItem* itemAtIndex(const QModelIndex& index) const { return itemFromIndex(index); }

    static QString keyOf(const QTreeWidgetItem* item);
    static int imageOf(const QTreeWidgetItem* item);
    // The keys by which a tree moves its current node: the arrows and paging keys, and
    // letters, which go to the next node that starts with them.
    static bool movesCurrent(const QKeyEvent& key);

    // Scrolls to the node and expands its parents.
    void ensureVisible(QTreeWidgetItem* item);

Q_SIGNALS:
    // A key made another node current; a click is told by itemClicked.
    void currentMovedByKey(QTreeWidgetItem* current);
    // The node and everything under it are about to go (nullptr: every node), while
    // they can still be compared with the nodes a window remembers.
    void nodesRemoving(QTreeWidgetItem* node);
    // The children of a node marked unread were read.
    void childrenRead(QTreeWidgetItem* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class KeyedItem;
    void forget(QTreeWidgetItem* item);
    void showImages(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    QIcon image(int index) const;

    QList<QIcon> images_;
    bool filling_ = false;
    QList<QTreeWidgetItem*> pending_;
    static QByteArrayView storedKey(const QTreeWidgetItem* item);
    KeyIndex byKey_;
    ChildReader readChildren_;
    PathReader readPath_;
    mutable bool readingPath_ = false;
};

} // namespace controls
