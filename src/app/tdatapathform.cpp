/*
 * Lets the user pick one of three places for the databases and hands the pick back as plain data.
 * The constructor builds the widgets and takes the start state of the radio buttons from a
 * default-constructed settings::DataPathOptions. The caller supplies the folder to display through
 * setUserFolder, runs the dialog and reads choice(). Nothing is stored or checked here, so acting
 * on the result is left to the caller.
 */
#include "tdatapathform.h"
#include "guarded.h"
#include "storedoptions.h"

#include "folderedit.h"
#include "messageboxes.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace app {
namespace {

template <class Widget, class... Args>
Widget *named(const char *name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Lays `field` out below its radio button, indented like a sub-item.
QHBoxLayout *indented(QWidget *field)
{
    // The row has no parent yet; addLayout in the constructor hands it to the dialog's layout,
    // which then owns it.
    auto *row = new QHBoxLayout;
    row->addSpacing(22);
    row->addWidget(field);
    return row;
}

} // namespace

TDataPathForm::TDataPathForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Datenpfad einstellen"));

    UserFolderCheck = named<QRadioButton>("UserFolderCheck",
                                          QStringLiteral("Alle Datenbanken in diesem Verzeichnis ablegen:"), this);
    Edit3 = named<QLineEdit>("Edit3", this);
    Edit3->setReadOnly(true);
    ProgramFolderCheck = named<QRadioButton>("ProgramFolderCheck",
                                             QStringLiteral("Alle Datenbanken im Programmverzeichnis ablegen"), this);
    UseSpecialFolderCheck = named<QRadioButton>("UseSpecialFolderCheck",
                                                QStringLiteral("Datenbanken in folgendem Verzeichnis ablegen:"), this);
    DirectoryEdit1 = named<ui::FolderEdit>("DirectoryEdit1", this);
    Label3 = named<QLabel>("Label3", QStringLiteral("Das neue Verzeichnis wird nach dem Programmneustart aktiviert."),
                           this);
    BitBtn1 = named<TBitBtnXP>("BitBtn1", ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"),
                               this);
    BitBtn1->setDefault(true);

    // The group is exclusive by default: checking one button unchecks the others, so at most one
    // of the three is ever set.
    auto *group = new QButtonGroup(this);
    group->addButton(UserFolderCheck);
    group->addButton(ProgramFolderCheck);
    group->addButton(UseSpecialFolderCheck);
    const settings::DataPathOptions defaults;
    UserFolderCheck->setChecked(defaults.userFolder);
    ProgramFolderCheck->setChecked(defaults.programFolder);
    UseSpecialFolderCheck->setChecked(defaults.specialFolder);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(UserFolderCheck);
    layout->addLayout(indented(Edit3));
    layout->addSpacing(6);
    layout->addWidget(ProgramFolderCheck);
    layout->addSpacing(6);
    layout->addWidget(UseSpecialFolderCheck);
    layout->addLayout(indented(DirectoryEdit1));
    layout->addSpacing(10);
    layout->addWidget(Label3);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, guarded(this, &QDialog::accept));
    // Has to follow the layout code, since the height hint comes from the rows added above.
    setFixedSize(520, sizeHint().height());
    ui::leaveRoomForTitle(*this);
}

// The third button has no flag of its own: it is the choice when both flags are false. The folder
// text goes along whichever button is checked, so the flags decide whether it counts.
records::DataFolderChoice TDataPathForm::choice() const
{
    return {ProgramFolderCheck->isChecked(), UserFolderCheck->isChecked(), DirectoryEdit1->text()};
}

void TDataPathForm::setUserFolder(const QString &folder)
{
    Edit3->setText(folder);
}

} // namespace app
