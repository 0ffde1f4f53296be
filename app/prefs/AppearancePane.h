#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace orvane {

class AppSettings;

// The fourth pane: shapes or colours for the levels, with a preview, the dot colours, the
// tray icon's glyph and syncing through the synced folder.
class AppearancePane : public QWidget {
    Q_OBJECT

public:
    explicit AppearancePane(AppSettings& settings, QWidget* parent = nullptr);

    QButtonGroup& glyphs() const { return *glyphs_; }

protected:
    // The glyph buttons are drawn in the text colour, which a palette change alters.
    void changeEvent(QEvent* event) override;

private:
    QWidget* glyphPicker();
    void paintGlyphs();
    void refresh();

    AppSettings& settings_;
    QCheckBox* colorBlind_ = nullptr;
    QComboBox* theme_ = nullptr;
    QButtonGroup* glyphs_ = nullptr;
    QCheckBox* sync_ = nullptr;
};

} // namespace orvane
