#pragma once

#include "app/widgets/Link.h"

namespace orvane {

// The maker line: a link to the maker's web site in the smallest caption, centred across the
// full width. Its text follows the interface language when it is shown and when the language
// changes while it is on screen.
class Signature : public Link {
    Q_OBJECT

public:
    explicit Signature(QWidget* parent = nullptr, Opener open = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace orvane
