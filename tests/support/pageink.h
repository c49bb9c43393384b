// Ink on a rendered page (a page of a PDF rendered with pdftoppm): where
// the dark pixels inside a window lie, in millimetres, so that a test can
// check where a printed text landed without reading the text back.
#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <algorithm>
#include <cmath>

// Ink of a rendered page inside a window, millimetres from the form's
// corner.
struct Ink {
    bool found = false;
    double left = 0, right = 0, top = 0, bottom = 0;
    double firstRight = 0, firstBottom = 0; // the first character: the columns up to the first gap
    QList<QPair<double, double>> runs;       // the runs of inked columns, left to right
};

// `page`: the page rendered at `dpi`; (originX, originY): the form's corner
// on it, millimetres.
inline Ink inkIn(const QImage &page, int dpi, double originX, double originY, double left, double right,
                 double top, double bottom)
{
    const auto px = [dpi](double mm) { return int(std::lround(mm * dpi / 25.4)); };
    const auto mm = [dpi](int pixel) { return pixel * 25.4 / dpi; };
    const int x0 = std::max(0, px(originX + left)), x1 = std::min(page.width(), px(originX + right));
    const int y0 = std::max(0, px(originY + top)), y1 = std::min(page.height(), px(originY + bottom));
    Ink ink;
    int runStart = -1;
    bool inFirst = false;
    int top0 = y1, bottom0 = -1, firstBottom = -1, firstRight = -1, leftmost = -1, rightmost = -1;
    for (int x = x0; x <= x1; ++x) {
        int columnBottom = -1;
        bool inked = false;
        if (x < x1) {
            for (int y = y0; y < y1; ++y) {
                if (qGray(page.pixel(x, y)) < 128) {
                    inked = true;
                    top0 = std::min(top0, y);
                    columnBottom = std::max(columnBottom, y);
                }
            }
        }
        if (inked) {
            if (leftmost < 0) {
                leftmost = x;
                inFirst = true;
            }
            rightmost = x;
            bottom0 = std::max(bottom0, columnBottom);
            if (inFirst) {
                firstRight = x;
                firstBottom = std::max(firstBottom, columnBottom);
            }
            if (runStart < 0)
                runStart = x;
        } else {
            inFirst = false;
            if (runStart >= 0)
                ink.runs.append({mm(runStart) - originX, mm(x) - originX});
            runStart = -1;
        }
    }
    if (leftmost < 0)
        return ink;
    ink.found = true;
    ink.left = mm(leftmost) - originX;
    ink.right = mm(rightmost + 1) - originX;
    ink.top = mm(top0) - originY;
    ink.bottom = mm(bottom0 + 1) - originY;
    ink.firstRight = mm(firstRight + 1) - originX;
    ink.firstBottom = mm(firstBottom + 1) - originY;
    return ink;
}

