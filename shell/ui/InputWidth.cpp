#include "shell/ui/InputWidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace zz {

void keepRoomFor(QLineEdit *edit, const QString &widest)
{
    const QFontMetrics fm = edit->fontMetrics();
    const int text = std::max(fm.horizontalAdvance(widest), fm.horizontalAdvance(edit->placeholderText()));
    const QMargins tm = edit->textMargins(), cm = edit->contentsMargins();
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    // A line edit keeps 2 px a side of its text and a pixel for the cursor.
    const QSize inner(text + 4 + 1 + tm.left() + tm.right() + cm.left() + cm.right(), fm.height());
    const int need = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, inner, edit).width();
    edit->setMinimumWidth(std::max(edit->minimumWidth(), need));
}

} // namespace zz
