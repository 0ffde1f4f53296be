#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace orvane {

// A titled box around other blocks: the title in the headline font above the content, on a
// rounded rectangle in the palette's base colour (the colour of lists and fields), taken at
// paint time so a change between light and dark follows at once.
class Card : public QFrame {
    Q_OBJECT

public:
    // Between the blocks of a card, and between the rows of a list inside one, so that every
    // row of a card stands as far from the next.
    static constexpr int spacing = 8;

    explicit Card(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Adds a block below the title and the blocks added before.
    void add(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QVBoxLayout* layout_;
};

} // namespace orvane
