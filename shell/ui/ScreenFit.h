#pragma once

class QWidget;

namespace zz {

// Keeps a shown window within the free area of its screen: no larger than that area (as
// far as its layout allows) and moved inside it.
void keepWithinScreen(QWidget *window);

// Widens a window whose caption would not show whole in its title bar (the bar's bold
// caption beside the icon and the buttons), as far as the screen allows.
void widenToTitle(QWidget *window);

} // namespace zz
