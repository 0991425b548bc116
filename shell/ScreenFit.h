#pragma once

class QWidget;

namespace zz {

// Keeps a shown window within the free area of its screen: no larger than that area (as
// far as its layout allows) and moved inside it.
void keepWithinScreen(QWidget *window);

} // namespace zz
