/*
 * Registers the field list shared by the look shops for the boutique dialog.
 */
#include "offers/BoutiqueView.h"

#include "platform/TypeRegistry.h"

namespace dt {

void BoutiqueView::Describe(TypeBuilder<BoutiqueView>& type) {
  DescribeShop(type);
}

}  // namespace dt
