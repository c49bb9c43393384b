// The information dialog: product, maker, a notice with the current year and
// a link to the home page. Created on demand, shown modally, then destroyed.
#pragma once

#include <QDialog>

class QLabel;

namespace app {

// `notice` with its first "XXXX" replaced by `year` (four digits).
QString insertYear(const QString &notice, int year);

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

private:
    QLabel *Copyright = nullptr;
};

} // namespace app
