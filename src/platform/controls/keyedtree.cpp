#include "platform/controls/keyedtree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStringEncoder>

namespace controls {

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;

} // namespace

QByteArray ExactUtf8(const QString& text)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            size += 4;
            ++i;
        } else {
            size += c < 0x80 ? 1 : c < 0x800 ? 2 : 3; // a lone surrogate is written as U+FFFD
        }
    }
    QByteArray utf8(size, Qt::Uninitialized);
    QStringEncoder encode(QStringEncoder::Utf8);
    utf8.truncate(encode.appendToBuffer(utf8.data(), text) - utf8.data());
    return utf8;
}

// A node keeps its text, key and images in members rather than as item data, and
// draws its image from the tree's list: a tree of a million nodes then fits in a
// fraction of the memory and is made several times faster.
class KeyedItem : public QTreeWidgetItem {
public:
    KeyedItem(QByteArray text, QByteArray key, int image, int selectedImage)
        : QTreeWidgetItem(UserType),
          text_(std::move(text)),
          key_(std::move(key)),
          image_(image),
          selectedImage_(selectedImage)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: return QString::fromUtf8(text_);
            case kKeyRole: return QString::fromUtf8(key_);
            case kImageRole: return image_;
            case kSelectedImageRole: return selectedImage_;
            case Qt::DecorationRole:
                if (const auto* tree = static_cast<const KeyedTree*>(treeWidget()))
                    return tree->image(tree->currentItem() == this ? selectedImage_ : image_);
                return {};
            default: break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column != 0 || (role != Qt::DisplayRole && role != Qt::EditRole && role != kKeyRole)) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        if (role == kKeyRole) {
            key_ = ExactUtf8(value.toString());
            return;
        }
        text_ = ExactUtf8(value.toString());
        emitDataChanged();
    }

    void imageChanged() { emitDataChanged(); }
    QByteArrayView key() const { return key_; }

private:
    // As UTF-8, in buffers of exactly their size: text and key are most of what a
    // large tree holds.
    QByteArray text_;
    QByteArray key_;
    int image_;
    int selectedImage_;
};

QByteArrayView KeyedTree::storedKey(const QTreeWidgetItem* item)
{
    return item->type() == QTreeWidgetItem::UserType ? static_cast<const KeyedItem*>(item)->key() : QByteArrayView();
}

KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent), byKey_(&storedKey)
{
    setColumnCount(1);
    header()->hide();
    // Every node is one line beside an image of one size. Told so, the view places a row
    // by its number; otherwise it measures every row before it, and selecting a node in
    // a tree of 100,000 Headings takes a tenth of a second.
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &KeyedTree::showImages);
    connect(this, &QTreeWidget::itemExpanded, this, &KeyedTree::readChildren);
}

void KeyedTree::setReaders(ChildReader children, PathReader path)
{
    readChildren_ = std::move(children);
    readPath_ = std::move(path);
}

// Unread is told by the indicator shown without children: no other node has it.
void KeyedTree::setChildrenUnread(QTreeWidgetItem* item)
{
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

bool KeyedTree::childrenUnread(const QTreeWidgetItem* item)
{
    return item && item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void KeyedTree::readChildren(QTreeWidgetItem* item)
{
    if (!childrenUnread(item))
        return;
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    auto* tree = qobject_cast<KeyedTree*>(item->treeWidget());
    if (!tree || !tree->readChildren_)
        return;
    tree->readChildren_(item);
    Q_EMIT tree->childrenRead(item);
}

QIcon KeyedTree::image(int index) const { return index >= 1 && index <= images_.size() ? images_[index - 1] : QIcon(); }

QTreeWidgetItem* KeyedTree::addNode(const QString& parentKey, const QString& key, const QString& text, int image,
                                    int selectedImage)
{
    QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : node(parentKey);
    return addChild(parent, key, text, image, selectedImage);
}

QTreeWidgetItem* KeyedTree::addChild(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                                     int selectedImage)
{
    return addChildUtf8(parent, ExactUtf8(key), ExactUtf8(text), image, selectedImage);
}

QTreeWidgetItem* KeyedTree::addChildUtf8(QTreeWidgetItem* parent, QByteArray key, QByteArray text, int image,
                                         int selectedImage)
{
    readChildren(parent); // read first, so that the new node takes its place among them
    const bool keyed = !key.isEmpty();
    auto* item = new KeyedItem(std::move(text), std::move(key), image, selectedImage);
    // One look into the table of keys, which claims the key as it looks.
    if (keyed && !byKey_.insert(item)) {
        delete item;
        throw TreeError(kKeyNotUnique);
    }
    if (parent)
        parent->addChild(item);
    else if (filling_)
        pending_ << item;
    else
        addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* KeyedTree::node(const QString& key) const
{
    QTreeWidgetItem* item = findNode(key);
    if (!item)
        throw TreeError(kElementNotFound);
    return item;
}

void KeyedTree::forget(QTreeWidgetItem* item)
{
    byKey_.erase(item);
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
}

QTreeWidgetItem* KeyedTree::findNode(const QString& key) const
{
    const QByteArray utf8 = key.toUtf8();
    if (QTreeWidgetItem* item = byKey_.find(utf8); item || !readPath_ || readingPath_ || key.isEmpty())
        return item;
    readingPath_ = true;
    const auto done = qScopeGuard([this] { readingPath_ = false; });
    readPath_(key);
    return byKey_.find(utf8);
}

void KeyedTree::removeNode(const QString& key) { removeItem(node(key)); }

void KeyedTree::removeItem(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* c = currentItem(); c; c = c->parent()) {
        if (c == item) {
            setCurrentItem(nullptr); // let go of the selection before its node goes
            break;
        }
    }
    Q_EMIT nodesRemoving(item);
    forget(item);
    delete item;
}

void KeyedTree::setKey(QTreeWidgetItem* item, const QString& key)
{
    // Among the nodes read: one not read yet is the reader's to leave out.
    if (QTreeWidgetItem* holder = byKey_.find(key.toUtf8()); holder && holder != item)
        throw TreeError(kKeyNotUnique);
    byKey_.erase(item);
    item->setData(0, kKeyRole, key);
    if (!key.isEmpty())
        byKey_.insert(item);
}

void KeyedTree::endFill()
{
    filling_ = false;
    addTopLevelItems(pending_);
    pending_.clear();
}

void KeyedTree::clearNodes()
{
    Q_EMIT nodesRemoving(nullptr);
    setCurrentItem(nullptr);
    byKey_.clear();
    clear();
}

void KeyedTree::readAllUnder(QTreeWidgetItem* item)
{
    if (!item)
        return;
    readChildren(item);
    for (int i = 0; i < item->childCount(); ++i)
        readAllUnder(item->child(i));
}

void KeyedTree::keyPressEvent(QKeyEvent* event)
{
    // * expands everything under the current node without telling each expansion.
    if (event->key() == Qt::Key_Asterisk)
        readAllUnder(currentItem());
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (QTreeWidgetItem* now = currentItem(); now && now != before)
        Q_EMIT currentMovedByKey(now);
}

QString KeyedTree::keyOf(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

bool KeyedTree::movesCurrent(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return !key.text().isEmpty() && key.text().front().isLetterOrNumber();
    }
}

int KeyedTree::imageOf(const QTreeWidgetItem* item) { return item ? item->data(0, kImageRole).toInt() : 0; }

void KeyedTree::ensureVisible(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        p->setExpanded(true);
    scrollToItem(item);
}

void KeyedTree::showImages(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    for (QTreeWidgetItem* item : {previous, current}) {
        if (item && item->type() == QTreeWidgetItem::UserType)
            static_cast<KeyedItem*>(item)->imageChanged();
    }
}

} // namespace controls
