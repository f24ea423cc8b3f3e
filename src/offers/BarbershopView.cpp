/*
 * Registers the field list shared by the look shops for the barbershop dialog.
 */
#include "offers/BarbershopView.h"

#include "platform/TypeRegistry.h"

namespace dt {

void BarbershopView::Describe(TypeBuilder<BarbershopView>& type) {
  DescribeShop(type);
}

}  // namespace dt
