#pragma once

#include <QWidget>

class QLabel;

namespace orvane {

class ValueLabel;

// One row of a key and its value: the key in the secondary colour on the left, the value on
// the right. Both are plain text, since values may carry names from outside the program.
class KV : public QWidget {
    Q_OBJECT

public:
    KV(const QString& k, const QString& v, QWidget* parent = nullptr);

    void setKey(const QString& k);
    void setValue(const QString& v);
    QString key() const;
    QString value() const;

private:
    QLabel* key_;
    ValueLabel* value_;
};

} // namespace orvane
