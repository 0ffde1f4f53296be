#include "app/widgets/TabOrder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The names of the controls Tab reaches from `first`, once round `root`.
QStringList tabNames(QWidget& root, QWidget& first)
{
    QStringList names{first.objectName()};
    for (QWidget* widget = first.nextInFocusChain(); widget != &first; widget = widget->nextInFocusChain())
        if ((widget->focusPolicy() & Qt::TabFocus) && root.isAncestorOf(widget))
            names << widget->objectName();
    return names;
}

QPushButton* button(const char* name, QWidget& parent)
{
    auto* made = new QPushButton(QString::fromLatin1(name), &parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

TEST(TabOrderTest, ControlsMadeLaterAreReachedWhereTheirLayoutsPlaceThem)
{
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    QPushButton* top = button("top", root);
    column->addWidget(top);
    auto* banner = new QWidget(&root);
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->addWidget(new QLabel(QStringLiteral("reason"), banner));
    column->addWidget(banner);
    QPushButton* bottom = button("bottom", root);
    column->addWidget(bottom);
    // Made after everything else, for a later reading: into the banner, and above the bottom
    // row, one of them hidden for now.
    bannerRow->addWidget(button("remedy", *banner));
    bannerRow->addWidget(button("second remedy", *banner));
    QPushButton* late = button("late row", root);
    late->hide();
    column->insertWidget(2, late);
    ASSERT_EQ(tabNames(root, *top), QStringList({"top", "bottom", "remedy", "second remedy", "late row"}));

    tabInLayoutOrder(root);
    EXPECT_EQ(tabNames(root, *top), QStringList({"top", "remedy", "second remedy", "late row", "bottom"}));
    tabInLayoutOrder(root);
    EXPECT_EQ(tabNames(root, *top), QStringList({"top", "remedy", "second remedy", "late row", "bottom"}))
        << "a second pass changes nothing";
}

} // namespace
} // namespace orvane
