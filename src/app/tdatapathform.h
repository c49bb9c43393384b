// The data folder dialog: where the record files are kept. The choice takes
// effect at the next start (TMainForm reads it during its first show).
#pragma once

#include "datafolder.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class TBitBtnXP;

namespace ui {
class FolderEdit;
}

namespace app {

class TDataPathForm : public QDialog {
    Q_OBJECT
public:
    explicit TDataPathForm(QWidget *parent = nullptr);

    // The choice as the data folder rule reads it.
    records::DataFolderChoice choice() const;
    // Shows the per-user data folder under the first choice (display only).
    void setUserFolder(const QString &folder);

private:
    QRadioButton *UserFolderCheck = nullptr;
    QLineEdit *Edit3 = nullptr;
    QRadioButton *ProgramFolderCheck = nullptr;
    QRadioButton *UseSpecialFolderCheck = nullptr;
    ui::FolderEdit *DirectoryEdit1 = nullptr;
    QLabel *Label3 = nullptr;
    TBitBtnXP *BitBtn1 = nullptr;
};

} // namespace app
