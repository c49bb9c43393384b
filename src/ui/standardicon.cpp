/*
 * Icons are handed out as light engines that remember just the kind of icon. When Qt paints or
 * measures one, the engine fetches the real icon through a cache attached to the application's
 * style and forwards the call. The first fetch of a kind fills the cache; later ones, from
 * whichever engine, find it there.
 */
#include "standardicon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>

namespace ui {
namespace {

// The icons read from a style, kept as long as the style lives, so that
// they go before the application does.
class IconCache : public QObject {
public:
    // The style as parent deletes the cache with itself; the object name is what styleIcon() finds
    // it by.
    explicit IconCache(QStyle *style) : QObject(style) { setObjectName(name()); }
    static QString name() { return QStringLiteral("ui-standard-icons"); }
    QHash<int, QIcon> icons;
};

// The application style's icon of one kind, read once.
QIcon styleIcon(QStyle::StandardPixmap which)
{
    QStyle *style = QApplication::style();
    if (!style)
        return {};
    // IconCache has no Q_OBJECT, so findChild cannot search for its type. It is looked up as a
    // plain QObject by name, and the cast relies on no other direct child of the style using that
    // name.
    auto *cache = static_cast<IconCache *>(style->findChild<QObject *>(IconCache::name(), Qt::FindDirectChildrenOnly));
    if (!cache)
        cache = new IconCache(style);
    const auto found = cache->icons.constFind(int(which));
    if (found != cache->icons.constEnd())
        return *found;
    return *cache->icons.insert(int(which), style->standardIcon(which));
}

class LazyStandardIcon : public QIconEngine {
public:
    explicit LazyStandardIcon(QStyle::StandardPixmap which) : m_which(which) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("ui::LazyStandardIcon"); }
    QIconEngine *clone() const override { return new LazyStandardIcon(m_which); }
    // Asked by every button's size hint: answered without reading anything.
    bool isNull() override { return false; }

private:
    // Looked up anew on each call, not stored, so after a change of the application style the
    // engine draws the new style's icon.
    QIcon icon() const { return styleIcon(m_which); }
    QStyle::StandardPixmap m_which;
};

} // namespace

QIcon standardIcon(QStyle::StandardPixmap which)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new LazyStandardIcon(which));
}

} // namespace ui
