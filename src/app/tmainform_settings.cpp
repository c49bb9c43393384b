// The settings store of the main window and its dialogs: which window keeps
// what in which file, and when it is read and written.
//
// The main window restores at its first show, before the first-show
// initialisation, and saves after the user confirmed the exit. The dialogs
// restore each time they are shown and save each time they close, whether
// by OK, cancel or the close box; the rename dialog, the data folder dialog
// and the fields-to-print dialog are also restored during the first show.
// At the end of the run every storage restored and not saved since saves
// once more (saveStoredValuesAtEnd); when the user confirmed the exit, that
// happens together with the main window's save. A settings file is written
// only when its text changes, and once at most for all windows together.
#include "tmainform.h"

#include "formstorage.h"
#include "settingsfile.h"
#include "tdatapathform.h"
#include "tovertakeform.h"
#include "ttoprintform.h"
#include "tumbenennenform.h"

namespace app {

void TMainForm::attachStorages()
{
    const auto file = [this](const settings::SectionLayout &layout) {
        return settings::filePathFor(layout, m_options.configHome, m_options.settingsName);
    };
    if (!m_storages.mainForm) {
        m_storages.mainForm = std::make_unique<FormStorage>(this, settings::mainFormLayout(),
                                                            file(settings::mainFormLayout()));
        m_storages.mainForm->setFontAccess([this] { return m_printFont; },
                                           [this](const QFont &font) { m_printFont = font; });
        m_storages.mainForm->setKeepsPlacement(m_options.keepWindowPlaces);
    }
    const auto dialog = [&](std::unique_ptr<FormStorage> &storage, QWidget *window,
                            const settings::SectionLayout &layout) {
        if (window && storage && storage->window() == window)
            return; // the same dialog keeps its storage and what it restored
        storage.reset();
        if (!window)
            return;
        storage = std::make_unique<FormStorage>(window, layout, file(layout));
        storage->setKeepsPlacement(m_options.keepWindowPlaces);
        storage->followShowAndClose();
    };
    dialog(m_storages.toPrint, m_dialogs.toPrint, settings::toPrintFormLayout());
    dialog(m_storages.umbenennen, m_dialogs.umbenennen, settings::umbenennenFormLayout());
    dialog(m_storages.dataPath, m_dialogs.dataPath, settings::dataPathFormLayout());
    dialog(m_storages.overTake, m_dialogs.overTake, settings::overTakeFormLayout());
}

void TMainForm::restoreStoredValues()
{
    if (!m_storages.mainForm) // a window shown without its dialogs
        attachStorages();
    if (m_storages.mainForm)
        m_storages.mainForm->restore();
}

// After the exit is confirmed. The storages that would save at the end of
// the run save with the main window, so that each settings file is written
// once at most; nothing can change their values between here and the end.
void TMainForm::saveStoredValues()
{
    if (!m_storages.mainForm)
        return;
    QList<FormStorage *> storages{m_storages.mainForm.get()};
    for (FormStorage *storage : storagesInEndOrder())
        if (storage && storage != m_storages.mainForm.get() && storage->pending())
            storages.append(storage);
    FormStorage::saveTogether(storages);
}

// The dialogs in the order they are destroyed, then the main window.
QList<FormStorage *> TMainForm::storagesInEndOrder() const
{
    return {m_storages.umbenennen.get(), m_storages.dataPath.get(), m_storages.toPrint.get(),
            m_storages.overTake.get(), m_storages.mainForm.get()};
}

void TMainForm::restoreRenameDialog()
{
    if (m_storages.umbenennen)
        m_storages.umbenennen->restore();
}

void TMainForm::restoreDataPathForm()
{
    if (m_storages.dataPath)
        m_storages.dataPath->restore();
}

void TMainForm::restoreToPrintForm()
{
    if (m_storages.toPrint)
        m_storages.toPrint->restore();
}

void TMainForm::saveStoredValuesAtEnd()
{
    FormStorage::saveAllPending(storagesInEndOrder());
}

} // namespace app
