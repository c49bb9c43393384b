// The settings store of one window: restores its stored option and field
// values and its placement from its section of the settings files, and
// writes them back.
//
// Controls are found by object name among the window's children (widgets
// and actions alike) and set through their Qt property ("checked", "text",
// "value"), so each reacts as if the user had made the change: its change
// handler runs. Properties are applied in the order of the section layout;
// a value that is missing, does not convert or names a control the window
// does not have is skipped, silently. The print font is reached through a
// getter and a setter given by the window.
//
// State: not restored, restored (a save is pending), saved. saveIfPending()
// at program end writes only a storage restored and not saved since, so a
// window never restored in a run leaves its stored values alone.
//
// A save writes the values the user changed in this window since it was
// restored or last saved; a value left as it was is written as the file
// holds it at the time of the save, so what another program (talonix-cli,
// a second window on the same settings) stored meanwhile is kept.
#pragma once

#include "printfont.h"
#include "settingsfile.h"
#include "storedoptions.h"
#include "storedvalues.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace app {

class FormStorage : public QObject {
    Q_OBJECT
public:
    // `file` is the settings file of the layout's section; empty: nothing is
    // read or written. The storage does not own the window.
    FormStorage(QWidget *window, const settings::SectionLayout &layout, QString file);
    ~FormStorage() override;

    // The print font (the "Font" property) is read and set through these.
    void setFontAccess(std::function<QFont()> get, std::function<void(const QFont &)> set);

    // Restore each time the window is shown (before its own show handler)
    // and save each time it closes; for the dialogs.
    void followShowAndClose();

    // Reads the section and applies it. Never reports an error.
    void restore();
    // Writes the section. When the file cannot be written, shows the
    // standard error box naming the file and returns false; the storage
    // then stays pending.
    bool save();
    // Saves when restored and not saved since.
    void saveIfPending();

    // Saves several storages at once: each settings file is written at most
    // once, and only when its text changes. A file that cannot be written is
    // reported once, by the first of its windows; its storages stay pending.
    // Returns false when a file could not be written.
    static bool saveTogether(const QList<FormStorage *> &storages);
    // saveTogether for those of `storages` that are pending.
    static void saveAllPending(const QList<FormStorage *> &storages);

    // Whether the window's place is written (true unless switched off); when
    // not, the place kept in the file stays as it is.
    void setKeepsPlacement(bool keeps) { m_keepsPlacement = keeps; }

    // The options of the layout as its section of the file holds them (the
    // defaults where nothing is stored or it is not restored): for an option
    // whose control belongs to a dialog the window opens, which is gone when
    // the window saves.
    settings::StoredOptions storedOptions() const;
    // Writes such an option (the property of `control`, as `options` holds
    // it) into the section at once, leaving the section's other values as
    // they are in the file; the window's save carries it over. Shows the
    // standard error box when the file cannot be written and returns false.
    bool storeOption(const char *control, const settings::StoredOptions &options);

    bool pending() const { return m_pending; }
    QWidget *window() const { return m_window; }
    const QString &file() const { return m_file; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyPlacement(const settings::Section &section);
    // `object`: the control of the option's row; null when the window has none.
    void applyOption(const settings::OptionField &field, QObject *object);
    QString currentText(const settings::StoredProperty &property, const QObject *object, bool &found) const;
    // FormVersion, the placement and the stored properties, as written.
    QList<QPair<QString, QString>> valuesToSave();
    void showWriteError(const settings::WriteError &error) const;

    QPointer<QWidget> m_window;
    const settings::SectionLayout &m_layout;
    QString m_file;
    std::function<QFont()> m_getFont;
    std::function<void(const QFont &)> m_setFont;
    settings::FontValues m_font; // the attributes a QFont does not carry live on here
    // Each stored value's text as the window held it right after its
    // restore or its last save, by value name; and as valuesToSave found
    // them, taken over when that save succeeds.
    QHash<QString, QString> m_known;
    QHash<QString, QString> m_saving;
    void rememberCurrentTexts();
    bool m_pending = false;
    bool m_placementKnown = false; // shown once, or a stored placement applied
    bool m_keepsPlacement = true;
};

// The stored print font as a QFont (printfont.h), and a QFont's attributes
// merged into the stored ones (charset and colour stay as they were).
using settings::toFont;
settings::FontValues fromFont(const QFont &font, settings::FontValues values, int pixelsPerInch);

} // namespace app
