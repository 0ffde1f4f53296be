/*
 * Builds a form for the look of the program and binds it to the settings. User actions write a
 * setting, and the changed signal brings the stored values back through refresh(). The glyph
 * buttons need more care: their ids are the enum's values, which link clicks, icons and the
 * checked state, and their icons are painted again when the palette changes.
 */
#include "app/prefs/AppearancePane.h"

#include "app/prefs/FormRows.h"
#include "app/prefs/OptionTexts.h"
#include "app/settings/AppSettings.h"
#include "app/widgets/ChosenButton.h"
#include "app/widgets/Dot.h"
#include "app/widgets/SymbolIcon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace orvane {

namespace {

constexpr int previewDotSize = 14;
constexpr int previewSpacing = 14;
constexpr int glyphIconSize = 20;

// The name read out for each glyph button, which shows no text; the switch has no default so
// that a new glyph without a name does not compile quietly.
const char* glyphKey(Glyph glyph)
{
    switch (glyph) {
    case Glyph::pulse:
        return "glyph.pulse";
    case Glyph::gauge:
        return "glyph.gauge";
    case Glyph::heart:
        return "glyph.heart";
    case Glyph::chip:
        return "glyph.chip";
    }
    // Reached only by a value that is none of the enumerators, for instance one made by a cast;
    // the function then still returns a valid string.
    return "";
}

} // namespace

AppearancePane::AppearancePane(AppSettings& settings, QWidget* parent) : QWidget(parent), settings_(settings)
{
    setObjectName(QStringLiteral("appearance"));
    QFormLayout* form = groupedForm(this);
    colorBlind_ = switchRow(loc("s.colorBlind"), this);
    colorBlind_->setObjectName("s.colorBlind");
    connect(colorBlind_, &QCheckBox::clicked, this, [this](bool on) { settings_.setColorBlind(on); });
    form->addRow(colorBlind_);

    auto* preview = new QWidget(this);
    preview->setObjectName("preview");
    auto* dots = new QHBoxLayout(preview);
    dots->setContentsMargins(0, 0, 0, 0);
    dots->setSpacing(previewSpacing);
    // One dot for each level. They get the settings object and not a fixed colour, and refresh()
    // does not touch them.
    for (const Level level : {Level::ok, Level::warn, Level::bad})
        dots->addWidget(new Dot(level, previewDotSize, settings_, preview), 0, Qt::AlignVCenter);
    dots->addStretch(1);
    form->addRow(preview);

    theme_ = picker(loc("s.theme"), this);
    theme_->setObjectName("s.theme");
    addOptions<DotTheme>(*theme_, "theme.");
    // The position in the list is turned back into a theme through the item's data, the
    // counterpart of optionData() in refresh().
    connect(theme_, &QComboBox::activated, this, [this](int i) { settings_.setTheme(optionAt<DotTheme>(*theme_, i)); });
    QLabel* themeLabel = rowLabel(loc("s.theme"), this);
    themeLabel->setBuddy(theme_);
    form->addRow(themeLabel, theme_);

    QLabel* glyphLabel = rowLabel(loc("s.glyph"), this);
    form->addRow(glyphLabel, glyphPicker());

    sync_ = switchRow(loc("s.sync"), this);
    sync_->setObjectName("s.sync");
    connect(sync_, &QCheckBox::clicked, this, [this](bool on) { settings_.setSync(on); });
    form->addRow(sync_);

    // Needs all the controls, including the button group that glyphPicker() creates, so it runs
    // once the form is complete.
    refresh();
    connect(&settings_, &AppSettings::changed, this, &AppearancePane::refresh);
}

QWidget* AppearancePane::glyphPicker()
{
    auto* box = new QWidget(this);
    box->setObjectName("s.glyph");
    box->setAccessibleName(loc("s.glyph"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    glyphs_ = new QButtonGroup(box);
    // Exclusive makes the buttons act as one choice: checking one releases the other, and a click
    // on the checked one does not clear it.
    glyphs_->setExclusive(true);
    for (const Glyph glyph : allCases<Glyph>()) {
        const char* key = glyphKey(glyph);
        auto* button = new ChosenButton<QToolButton>(box);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setIconSize(QSize(glyphIconSize, glyphIconSize));
        // The focus can land on a button without its group being read out, so the name carries
        // both, the group's label and then the glyph's.
        button->setAccessibleName(loc("s.glyph") + QStringLiteral(": ") + loc(key));
        button->setToolTip(loc(key));
        button->setFocusPolicy(Qt::StrongFocus);
        // The enum's value is the id, so it can be cast back on a click. Qt treats -1 as a request
        // to choose an id itself, so no glyph may have that value.
        glyphs_->addButton(button, static_cast<int>(glyph));
        row->addWidget(button);
    }
    row->addStretch(1);
    connect(glyphs_, &QButtonGroup::idClicked, this, [this](int id) { settings_.setGlyph(static_cast<Glyph>(id)); });
    // Painting finds the buttons by id, so it has to wait until the loop has registered them.
    paintGlyphs();
    return box;
}

// The icons are made from the current palette and do not follow it by themselves, so they are
// replaced as a set. button() returns null for an unknown id, so each glyph in the table must have
// had a button made for it.
void AppearancePane::paintGlyphs()
{
    for (const auto& [glyph, raw] : EnumCases<Glyph>::all)
        glyphs_->button(static_cast<int>(glyph))
            ->setIcon(choosableSymbolIcon(raw, palette(), QPalette::ButtonText, glyphIconSize));
}

void AppearancePane::changeEvent(QEvent* event)
{
    // A palette event can arrive before the group exists, since the constructor builds the glyph
    // row late; the null test covers that time.
    if (event->type() == QEvent::PaletteChange && glyphs_)
        paintGlyphs();
    QWidget::changeEvent(event);
}

void AppearancePane::refresh()
{
    showChecked(*colorBlind_, settings_.colorBlind());
    showOption(*theme_, optionData(settings_.theme()));
    // Only the current glyph is set: the exclusive group clears the previous one. The id comes
    // from the setting, so the stored value must be one of the glyphs that got a button.
    showChecked(*glyphs_->button(static_cast<int>(settings_.glyph())), true);
    showChecked(*sync_, settings_.sync());
}

} // namespace orvane
