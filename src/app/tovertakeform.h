// The partial take-over dialog "Datensatz teilweise übernehmen": which groups
// of a saved record's fields go back into the entry screen. One dialog shared
// by the three record lists, created once at process start and reused, so
// its check marks carry over from one list to the next.
#pragma once

#include "centreddialog.h"
#include "takeover.h"

class QCheckBox;
class TBitBtnXP;

namespace app {

class TOverTakeForm : public ui::CentredDialog {
    Q_OBJECT
public:
    explicit TOverTakeForm(QWidget *parent = nullptr);

    // The groups as the check boxes now stand.
    records::TakeOverChoice choice() const;

private:
    QCheckBox *EmpfCheck = nullptr;
    QCheckBox *BetrCheck = nullptr;
    QCheckBox *UseCheck = nullptr;
    QCheckBox *AuftragCheck = nullptr;
    QCheckBox *DateCheck = nullptr;
    TBitBtnXP *m_okButton = nullptr;
    TBitBtnXP *m_cancelButton = nullptr;
};

} // namespace app
