#pragma once

#include <QObject>

namespace orvane {

class AppSettings;

// Tells every window of the application when the interface language changes, through Qt's
// language-change event, so that texts set once (the maker line, a window's labels) follow at
// once, whatever changed the language: a window, the menu or a synced settings file.
class LanguageWatch : public QObject {
    Q_OBJECT

public:
    LanguageWatch(AppSettings& settings, QObject* parent = nullptr);

private:
    void check();

    bool russian_;
};

} // namespace orvane
