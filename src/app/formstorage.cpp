#include "formstorage.h"

#include "messageboxes.h"
#include "settingsfile.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Null only when there is no screen at all; the two helpers below then answer with 96 pixels per
// inch and an empty size.
const QScreen *screenOf(const QWidget *window)
{
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

int pixelsPerInchOf(const QScreen *screen)
{
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

QSize sizeOf(const QScreen *screen)
{
    return screen ? screen->size() : QSize();
}

bool is(const settings::StoredProperty &p, const char *name)
{
    return qstrcmp(p.property, name) == 0;
}

// Placement value names, for carrying stored ones over.
bool isPlacementName(const QString &name)
{
    // Compares only the beginning and ignores case, so a longer name that starts with one of these
    // counts as placement too.
    for (const char *plain : {"Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos", "NormPos", "Visible"})
        if (name.startsWith(QLatin1String(plain), Qt::CaseInsensitive))
            return true;
    return false;
}

// The controls of a section layout among the window's children (widgets
// and actions alike), found in one walk instead of one search of the whole
// window per stored value. A name held by several children gives the one
// findChild() would find: a direct child before the children's children,
// earlier before later.
class ChildrenByName {
public:
    ChildrenByName(const QObject *window, const settings::SectionLayout &layout)
        : m_window(window)
    {
        for (const settings::StoredProperty &property : layout.properties)
            m_children.insert(QLatin1String(property.control), {});
        m_missing = m_children.size();
        if (window)
            add(window);
    }

    // Null when the window has no such child. A child made or named since
    // the walk (a handler may make one) is searched for as findChild() does.
    QObject *find(const char *name) const
    {
        const QString key = QLatin1String(name);
        if (QObject *child = m_children.value(key).object)
            return child;
        return m_window ? m_window->findChild<QObject *>(key) : nullptr;
    }

private:
    struct Found {
        QPointer<QObject> object;
        bool found = false;
    };

    void add(const QObject *parent)
    {
        const QObjectList &children = parent->children();
        for (QObject *child : children) {
            if (m_missing == 0)
                return;
            const auto it = m_children.find(child->objectName());
            if (it != m_children.end() && !it->found) {
                *it = {child, true};
                --m_missing;
            }
        }
        for (QObject *child : children)
            if (m_missing > 0)
                add(child);
    }

    const QObject *m_window;
    QHash<QString, Found> m_children;
    qsizetype m_missing = 0;
};

} // namespace

FormStorage::FormStorage(QWidget *window, const settings::SectionLayout &layout, QString file)
    : m_window(window)
    , m_layout(layout)
    , m_file(std::move(file))
{
}

FormStorage::~FormStorage()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

// With a getter, m_font starts from the font the window has now, and applyProperty() uses it as
// the base for reading the stored one. Call this before the first restore(): without a setter a
// stored font is read into m_font but does not reach the window.
void FormStorage::setFontAccess(std::function<QFont()> get, std::function<void(const QFont &)> set)
{
    m_getFont = std::move(get);
    m_setFont = std::move(set);
    if (m_getFont)
        m_font = fromFont(m_getFont(), m_font, pixelsPerInchOf(screenOf(m_window)));
}

void FormStorage::followShowAndClose()
{
    if (m_window)
        m_window->installEventFilter(this);
}

bool FormStorage::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous events come from the window system, for example when the user minimizes the
    // window. They are skipped, so only showing and hiding by the program restores and saves.
    if (watched == m_window && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            restore();
            // Once the window is hidden, isVisible() no longer tells that it had a place. This
            // flag lets the save in the hide event still write the placement.
            m_placementKnown = true;
        } else if (event->type() == QEvent::Hide) {
            save();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FormStorage::restore()
{
    if (!m_window)
        return;
    m_pending = true;
    m_known.clear();
    const settings::Section section = settings::readSection(m_file, QLatin1String(m_layout.section));
    if (settings::formVersion(section) < 0)
        return;
    applyPlacement(section);
    // The font's attributes that are not stored stay as they are.
    settings::StoredOptions options;
    for (const settings::OptionRow &row : settings::optionRows())
        if (const settings::OptionField f = row.field(options); std::holds_alternative<settings::FontValues *>(f))
            *std::get<settings::FontValues *>(f) = m_font;
    const ChildrenByName children(m_window, m_layout);
    for (const settings::OptionRow *row : settings::readOptions(m_layout, section, options)) {
        try {
            applyOption(row->field(options), children.find(row->property.control));
        } catch (...) {
            // A value that fails to apply is skipped; the restore goes on.
        }
    }
    rememberCurrentTexts();
}

void FormStorage::rememberCurrentTexts()
{
    m_known.clear();
    const ChildrenByName children(m_window, m_layout);
    for (const settings::StoredProperty &property : m_layout.properties) {
        if (is(property, "Font"))
            continue;
        bool found = false;
        const QString text = currentText(property, children.find(property.control), found);
        if (found)
            m_known.insert(settings::valueName(property), text);
    }
}

void FormStorage::applyPlacement(const settings::Section &section)
{
    if (m_layout.placement == settings::PlacementKind::StateOnly)
        return;
    const QScreen *screen = screenOf(m_window);
    const auto placement = settings::readPlacement(section, sizeOf(screen));
    if (!placement || !settings::placementApplies(*placement, pixelsPerInchOf(screen)))
        return;
    // The stored place is that of the window's inside, as saved; move()
    // would take it for the frame's and shift the window by the frame's
    // width at every show. A dialog of fixed size keeps its size.
    const bool sized = m_layout.placement == settings::PlacementKind::PositionAndSize
                       || m_window->minimumSize() != m_window->maximumSize();
    const QRect place(placement->normal.topLeft(), sized ? placement->normal.size() : m_window->size());
    // A place off this screen, or smaller than the window's usual size on
    // it (kept from another screen), is not taken: the window opens where
    // and as large as it would without one.
    if (screen && !settings::placementFits(place, screen->availableGeometry(), m_window->size()))
        return;
    m_window->setGeometry(place);
    m_placementKnown = true;
}

void FormStorage::applyOption(const settings::OptionField &field, QObject *object)
{
    if (const auto *font = std::get_if<settings::FontValues *>(&field)) {
        m_font = **font;
        if (m_setFont)
            m_setFont(toFont(m_font));
        return;
    }
    if (!object)
        return;
    if (const auto *checked = std::get_if<bool *>(&field)) {
        object->setProperty("checked", **checked);
    } else if (const auto *value = std::get_if<double *>(&field)) {
        object->setProperty("value", **value);
    } else if (const auto *text = std::get_if<QString *>(&field)) {
        if (object->metaObject()->indexOfProperty("text") >= 0)
            object->setProperty("text", **text);
        else if (auto *combo = qobject_cast<QComboBox *>(object))
            combo->isEditable() ? combo->setEditText(**text) : combo->setCurrentText(**text);
    }
}

QString FormStorage::currentText(const settings::StoredProperty &property, const QObject *object, bool &found) const
{
    found = false;
    const settings::OptionRow *row = settings::optionRow(m_layout, property);
    if (!row || !object)
        return {};
    // The control's value in its field, written as the settings store
    // writes every option.
    settings::StoredOptions options;
    const settings::OptionField field = row->field(options);
    if (auto *checked = std::get_if<bool *>(&field)) {
        const QVariant value = object->property("checked");
        found = value.isValid();
        **checked = value.toBool();
    } else if (auto *number = std::get_if<double *>(&field)) {
        const QVariant value = object->property("value");
        found = value.isValid();
        **number = value.toDouble();
    } else if (auto *text = std::get_if<QString *>(&field)) {
        found = true;
        if (object->metaObject()->indexOfProperty("text") >= 0)
            **text = object->property("text").toString();
        else if (const auto *combo = qobject_cast<const QComboBox *>(object))
            **text = combo->currentText();
        else
            found = false;
    }
    return found ? settings::optionText(field) : QString();
}

QList<QPair<QString, QString>> FormStorage::valuesToSave()
{
    // What the window cannot give (a control it does not have, a placement
    // it never had) is carried over from the file.
    const settings::Section stored = settings::readSection(m_file, QLatin1String(m_layout.section));
    QList<QPair<QString, QString>> values{{QString::fromUtf16(settings::kFormVersionName), QStringLiteral("0")}};

    const QScreen *screen = screenOf(m_window);
    m_placementKnown = m_placementKnown || m_window->isVisible();
    if (m_placementKnown && m_keepsPlacement) {
        settings::Placement placement;
        placement.showCmd = m_window->isMinimized()   ? settings::kShowMinimized
                            : m_window->isMaximized() ? settings::kShowMaximized
                                                      : settings::kShowNormal;
        placement.pixelsPerInch = pixelsPerInchOf(screen);
        const QRect normal = m_window->normalGeometry();
        placement.normal = normal.isValid() && !normal.isEmpty() ? normal : m_window->geometry();
        placement.visible = m_window->isVisible();
        values += settings::placementValues(placement, sizeOf(screen));
    } else {
        for (const auto &[name, value] : stored.values())
            if (isPlacementName(name))
                values.append({name, value});
    }

    const ChildrenByName children(m_window, m_layout);
    for (const settings::StoredProperty &property : m_layout.properties) {
        if (is(property, "Font")) {
            if (m_getFont)
                m_font = fromFont(m_getFont(), m_font, pixelsPerInchOf(screen));
            values += settings::fontValues(QLatin1String(property.control), m_font);
            continue;
        }
        const QString name = settings::valueName(property);
        bool found = false;
        const QString text = currentText(property, children.find(property.control), found);
        const auto old = stored.text(name);
        if (found)
            m_saving.insert(name, text);
        // A value the user left as it was is written as the file holds it
        // now: another program may have stored it meanwhile.
        const auto known = m_known.constFind(name);
        const bool unchanged = found && known != m_known.constEnd() && *known == text;
        if (found && !(unchanged && old))
            values.append({name, text});
        else if (old)
            values.append({name, *old});
    }
    return values;
}

settings::StoredOptions FormStorage::storedOptions() const
{
    settings::StoredOptions options;
    if (!m_file.isEmpty())
        settings::readOptions(m_layout, settings::readSection(m_file, QLatin1String(m_layout.section)), options);
    return options;
}

bool FormStorage::storeOption(const char *control, const settings::StoredOptions &options)
{
    const auto property = std::find_if(m_layout.properties.begin(), m_layout.properties.end(),
                                       [control](const settings::StoredProperty &p) { return qstrcmp(p.control, control) == 0; });
    const settings::OptionRow *row =
        property == m_layout.properties.end() ? nullptr : settings::optionRow(m_layout, *property);
    if (!row || m_file.isEmpty())
        return false;
    settings::StoredOptions copy = options;
    const QString name = settings::valueName(*property);
    const QString text = settings::optionText(row->field(copy));
    const QString section = QLatin1String(m_layout.section);
    QList<QPair<QString, QString>> values = settings::readSection(m_file, section).values();
    if (values.isEmpty())
        values.append({QString::fromUtf16(settings::kFormVersionName), QStringLiteral("0")});
    const auto kept = std::find_if(values.begin(), values.end(), [&](const auto &v) {
        return v.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (kept != values.end())
        kept->second = text;
    else
        values.append({name, text});
    if (const auto error = settings::writeSection(m_file, section, values)) {
        showWriteError(*error);
        return false;
    }
    return true;
}

void FormStorage::showWriteError(const settings::WriteError &error) const
{
    QString message =
        QStringLiteral("Die Einstellungen konnten nicht in die Datei \"%1\" geschrieben werden.").arg(error.path);
    if (!error.reason.isEmpty())
        message += QLatin1Char('\n') + error.reason;
    ui::ask(m_window, QMessageBox::Critical, ui::programName(), message, QMessageBox::Ok);
}

bool FormStorage::save()
{
    return saveTogether({this});
}

bool FormStorage::saveTogether(const QList<FormStorage *> &storages)
{
    settings::SectionWrites writes;
    QList<FormStorage *> saving;
    for (FormStorage *storage : storages) {
        if (!storage || !storage->m_window || storage->m_file.isEmpty())
            continue;
        writes.add(storage->m_file, QLatin1String(storage->m_layout.section), storage->valuesToSave());
        saving.append(storage);
    }
    const QList<settings::WriteError> errors = writes.commit();
    for (FormStorage *storage : std::as_const(saving)) {
        const auto failed = std::find_if(errors.begin(), errors.end(), [storage](const settings::WriteError &e) {
            return e.path == storage->m_file;
        });
        if (failed == errors.end()) {
            storage->m_pending = false;
            storage->m_known.insert(storage->m_saving);
        }
        storage->m_saving.clear();
    }
    // One message for each file that could not be written, from the first
    // window that keeps values in it.
    for (const settings::WriteError &error : errors) {
        for (FormStorage *storage : std::as_const(saving)) {
            if (storage->m_file == error.path) {
                storage->showWriteError(error);
                break;
            }
        }
    }
    return errors.isEmpty();
}

// Does nothing for a window that was never restored, or that has been saved successfully since.
void FormStorage::saveIfPending()
{
    if (m_pending)
        save();
}

void FormStorage::saveAllPending(const QList<FormStorage *> &storages)
{
    QList<FormStorage *> pending;
    for (FormStorage *storage : storages)
        if (storage && storage->m_pending)
            pending.append(storage);
    if (!pending.isEmpty())
        saveTogether(pending);
}

// Overwrites only what a QFont can tell; everything else in `values` is returned as it was passed
// in.
settings::FontValues fromFont(const QFont &font, settings::FontValues values, int pixelsPerInch)
{
    values.name = font.family();
    // A font set in pixels reports a point size of -1, so its size is worked out from the pixels:
    // 16 pixels at 96 per inch give 16 * 72 / 96 = 12 points.
    if (font.pointSizeF() > 0)
        values.size = font.pointSizeF();
    else if (font.pixelSize() > 0 && pixelsPerInch > 0)
        values.size = std::round(font.pixelSize() * 72.0 / pixelsPerInch);
    // The height is the size in pixels with a minus sign: 12 points at 96 per inch give -16.
    values.height = -std::llround(values.size * pixelsPerInch / 72.0);
    values.style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
    // A QFont tells only whether the pitch is fixed. A stored Fixed that no longer holds becomes
    // Default, while another stored pitch is kept.
    if (font.fixedPitch())
        values.pitch = settings::FontPitch::Fixed;
    else if (values.pitch == settings::FontPitch::Fixed)
        values.pitch = settings::FontPitch::Default;
    return values;
}

} // namespace app
