/*
 * Draws the tree's node icons and links each node kind to its images and role. MainMenuImageList
 * makes twelve icons in pairs, each plain one followed by its selected one. Each kind is given two
 * consecutive image indexes: the one PictureOf returns and the next. AddNode stores this pair on
 * every node it adds, and KindOf reads it back to find a node's kind, so the two functions must
 * agree on the indexes.
 */
#include "nodes/nodekinds.h"

#include "platform/controls/drawnicon.h"
#include "platform/controls/keyedtree.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace nodes {

namespace {

enum class Shape { Book, Folder, Page, Link };

// Drawn for the palette in use: on a dark ground the ink and the link are light.
QIcon draw(Shape shape, bool selected)
{
    // Light or dark is decided from the application palette at the moment the icon is drawn.
    const bool dark = controls::IsDark(QGuiApplication::palette());
    return controls::DrawnIcon(QSize(16, 16), [&](QPainter& p) {
        // A selected icon uses the same blue ink on either palette.
        const QColor ink = selected ? QColor(20, 60, 150) : dark ? QColor(215, 215, 225) : QColor(70, 70, 80);
        p.setPen(QPen(ink, 1));
        switch (shape) {
        case Shape::Book:
            p.setBrush(selected ? QColor(120, 160, 230) : QColor(170, 120, 80));
            // Half-pixel coordinates put the one-pixel outlines on pixel centres, so they are
            // drawn crisp.
            p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
            p.drawLine(QPointF(5, 1.5), QPointF(5, 14.5));
            break;
        case Shape::Folder: {
            p.setBrush(selected ? QColor(250, 215, 110) : QColor(235, 195, 90));
            QPainterPath path;
            // The top edge steps up from y 4 to 2.5 between x 6 and 7.5, which gives the folder
            // its raised part.
            path.moveTo(1.5, 4);
            path.lineTo(6, 4);
            path.lineTo(7.5, 2.5);
            path.lineTo(14.5, 2.5);
            path.lineTo(14.5, 13.5);
            path.lineTo(1.5, 13.5);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case Shape::Page:
            p.setBrush(selected ? QColor(220, 235, 255) : Qt::white);
            p.drawRect(QRectF(3.5, 1.5, 9, 13));
            p.setPen(QPen(selected || !dark ? ink : QColor(70, 70, 80), 1)); // the lines are on the white page
            // Three ruled lines, at y 5, 8 and 11.
            for (int y = 5; y <= 11; y += 3)
                p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
            break;
        case Shape::Link:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(selected ? QColor(20, 90, 200) : dark ? QColor(120, 215, 150) : QColor(60, 130, 90), 2));
            // Two ellipses, spanning x 2 to 9 and x 7 to 14, overlap by two pixels and draw as
            // joined rings with a two-pixel pen.
            p.drawEllipse(QRectF(2, 5, 7, 6));
            p.drawEllipse(QRectF(7, 5, 7, 6));
            break;
        }
    });
}

} // namespace

QList<QIcon> MainMenuImageList()
{
    // Shapes in pairs, plain then selected; Page and Book each appear twice.
    return {draw(Shape::Book, false), draw(Shape::Book, true), draw(Shape::Folder, false), draw(Shape::Folder, true),
            draw(Shape::Page, false), draw(Shape::Page, true), draw(Shape::Link, false),   draw(Shape::Link, true),
            draw(Shape::Page, false), draw(Shape::Page, true), draw(Shape::Book, false),   draw(Shape::Book, true)};
}

int PictureOf(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Heading: return 3;
    case NodeKind::SubHeading: return 5;
    case NodeKind::Link: return 7;
    case NodeKind::Title:
    case NodeKind::None: break;
    }
    // Title and None share this index, and so share their images.
    return 11;
}

NodeKind KindOf(const QTreeWidgetItem* node)
{
    if (!node)
        return NodeKind::None;
    const int image = controls::KeyedTree::imageOf(node);
    // Title is tested first, so a node carrying the shared Title/None images reads as Title. None
    // is returned only for a null node or an image outside these pairs.
    for (const NodeKind kind : {NodeKind::Title, NodeKind::Heading, NodeKind::SubHeading, NodeKind::Link}) {
        if (image == PictureOf(kind) || image == PictureOf(kind) + 1)
            return kind;
    }
    return NodeKind::None;
}

NodeRole RoleOf(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Heading:
        return {QStringLiteral("Key"), QStringLiteral("SubHeading"), QStringLiteral("Slot"),
                QStringLiteral("Drag a SubH to another SubH to create a link.")};
    case NodeKind::SubHeading:
        return {QStringLiteral("Note"), QStringLiteral("Note"), QStringLiteral("Key"),
                QStringLiteral("Right-click for context-sensitive popup menus.")};
    case NodeKind::Link:
        return {QStringLiteral("Link"), QStringLiteral("Link"), QStringLiteral("Link"),
                QStringLiteral("Right-click for the edit commands.")};
    case NodeKind::Title:
    case NodeKind::None: break;
    }
    // Title, None and any other kind share this role, which is also the role of the tree's top
    // level.
    return {QStringLiteral("Slot"), QStringLiteral("Heading"), QStringLiteral("Slot"),
            QStringLiteral("Right-click for the data commands.")};
}

QTreeWidgetItem* AddNode(controls::KeyedTree& tree, QTreeWidgetItem* parent, NodeKind kind, const QString& key,
                         const QString& text)
{
    // Both overloads store PictureOf(kind) and the next index; a node added with other images
    // later reads as None in KindOf.
    return tree.addChild(parent, key, text, PictureOf(kind), PictureOf(kind) + 1);
}

QTreeWidgetItem* AddNode(controls::KeyedTree& tree, const QString& parentKey, NodeKind kind, const QString& key,
                         const QString& text)
{
    return tree.addNode(parentKey, key, text, PictureOf(kind), PictureOf(kind) + 1);
}

void MakeLabelsEditable(QTreeWidgetItem* node)
{
    // Only Heading and Sub-Heading labels are made editable, across the whole subtree. Flags
    // already set on other nodes are not cleared.
    if (IsHeadingNode(node) || IsSubHeadingNode(node))
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    for (int i = 0; i < node->childCount(); ++i)
        MakeLabelsEditable(node->child(i));
}

} // namespace nodes
