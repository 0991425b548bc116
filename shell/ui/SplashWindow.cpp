/*
 * Paints the start-up picture in code and hands it to QSplashScreen, so no image file is loaded. A
 * QPixmap needs the application object, which must therefore exist before the window is
 * constructed.
 */
#include "shell/ui/SplashWindow.h"

#include "shell/ui/SystemForm.h"

#include <QPainter>
#include <QPixmap>

namespace zz {

namespace {
QPixmap splashPicture()
{
    QPixmap pix(480, 240);
    pix.fill(windowColour());
    QPainter p(&pix);
    p.setPen(QColor(20, 40, 90));
    QFont title(QStringLiteral("Liberation Sans"), 28, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 50, 480, 60), Qt::AlignCenter, QStringLiteral("Lumarvia"));
    QFont sub(QStringLiteral("Liberation Sans"), 12);
    p.setFont(sub);
    p.drawText(QRect(0, 120, 480, 30), Qt::AlignCenter, QStringLiteral("Velquarisen"));
    p.drawText(QRect(0, 150, 480, 30), Qt::AlignCenter,
               QStringLiteral("Gestão de Pessoal e Processamento de Salários"));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so 479 by 239
    // keeps the right and bottom edges inside the 480 by 240 picture.
    p.drawRect(pix.rect().adjusted(0, 0, -1, -1));
    return pix;
}
} // namespace

SplashWindow::SplashWindow() : QSplashScreen(splashPicture()) { setObjectName(QStringLiteral("SALAPMENU")); }

} // namespace zz
