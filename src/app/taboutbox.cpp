#include "taboutbox.h"
#include "guarded.h"

#include "homepage.h"
#include "pictures.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

QString insertYear(const QString &notice, int year)
{
    QString result = notice;
    const qsizetype at = result.indexOf(QLatin1String("XXXX"));
    // Only the first XXXX is replaced, padded to four digits (2026 stays 2026, 87 gives 0087); a
    // notice without it comes back unchanged.
    if (at >= 0)
        result.replace(at, 4, QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
    return result;
}

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Info"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(productPicture());
    picture->setAlignment(Qt::AlignTop);

    auto *product = new QLabel(QStringLiteral("Kestrova Talonix-Pro 3.0"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    product->setFont(big);

    auto *maker = new QLabel(QStringLiteral("Überweisungen und Lastschriften ausfüllen und drucken\n"
                                            "Hersteller: Kestrova"),
                             this);
    maker->setObjectName(QStringLiteral("Comments"));

    Copyright = new QLabel(this);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    Copyright->setText(insertYear(QStringLiteral("Copyright © XXXX Kestrova. Alle Rechte vorbehalten."),
                                  QDate::currentDate().year()));

    QPushButton *homePage = makeHomePageButton(this);
    homePage->setObjectName(QStringLiteral("HomePageBtn"));
    // clicked() carries a bool that openHomePage() does not take; the wrapper can only be called
    // with arguments its slot accepts, so Qt drops it.
    connect(homePage, &QPushButton::clicked, this, guardedSlot(&openHomePage));

    auto *ok = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, guarded(this, &QDialog::accept));

    auto *texts = new QVBoxLayout;
    texts->addWidget(product);
    texts->addWidget(maker);
    texts->addSpacing(8);
    texts->addWidget(Copyright);
    texts->addWidget(homePage, 0, Qt::AlignLeft);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // Must come last: the size hint is computed from the layout, which has to hold all widgets by
    // now.
    setFixedSize(sizeHint());
}

} // namespace app
