#pragma once

// The clerk's context menu on an input: a right click through the window, as the mouse
// gives it, and a command chosen from the menu that opens.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace zz::test {

// Right-clicks `input` and returns the menu it opened; null, with the test failed, when none opened.
inline QMenu *openContextMenu(QWidget *input)
{
    QWidget *top = input->window();
    if (!top->windowHandle()) {
        ADD_FAILURE() << "the input's window is not shown";
        return nullptr;
    }
    const QPoint at = input->mapTo(top, input->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        ADD_FAILURE() << "a right click on " << input->objectName().toStdString() << " opened no menu";
    return menu;
}

// Puts `text` on the clipboard, right-clicks `input` and clicks the menu's paste. False when the menu offers no paste,
// or offers it disabled: the menu is then closed with nothing chosen.
inline bool pasteFromContextMenu(QWidget *input, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QMenu *menu = openContextMenu(input);
    if (!menu)
        return false;
    QAction *paste = nullptr;
    // Named by later Qt; before, known by its text in whatever language the program speaks.
    const QStringList pasteTexts{QCoreApplication::translate("QLineEdit", "&Paste"),
                                 QCoreApplication::translate("QWidgetTextControl", "&Paste")};
    for (QAction *a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste") || pasteTexts.contains(a->text().section(u'\t', 0, 0)))
            paste = a;
    if (!paste || !paste->isEnabled() || !paste->isVisible()) {
        QTest::keyClick(menu, Qt::Key_Escape);
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QApplication::processEvents();
    return true;
}

} // namespace zz::test
