/*
 * Forwards the group's folders and part to CarModels::Write; failure leaves only as an exception.
 */
#include "content/cars/cars_group.h"

#include "content/cars/car_gltf.h"
#include "content/cars/car_models.h"

namespace vk::content {

int GenerateCars(const GroupArgs& args) {
  CarModels::Write(args.out, args.data, args.part, WriteCarGlb);
  return 0;
}

}  // namespace vk::content
