/*
 * Holds the current speed unit as a factor and a suffix, and formats km/h values with them. Both
 * are static and start as km/h; SetMeasure replaces them as a pair, and GetMeasure uses whichever
 * pair was set last.
 */
#include "game/config/region.h"

#include "engine/core/log.h"
#include "engine/core/rounding.h"
#include "engine/platform/system_language.h"

namespace vk::game {

float Region::measureMultpilier = 1.0f;
std::string Region::measureName = " KM/h";

namespace {
std::function<Region::MeasureUnit()> measureSource;  // set by the composition root
std::function<Region::MeasureUnit()>& Source() { return measureSource; }
}  // namespace

void Region::SetMeasureSource(std::function<MeasureUnit()> source) { Source() = std::move(source); }

void Region::SetMeasure() {
  // Calling an empty std::function would throw, so without a source the current unit stays.
  if (!Source()) {
    engine::Log::Warning("Region::SetMeasure: no measure option source is wired; keeping", measureName);
    return;
  }
  SetMeasure(Source()());
}

void Region::SetMeasure(MeasureUnit unit) {
  if (unit == MeasureUnit::Mile) {
    measureMultpilier = 0.6213712f;
    measureName = " MPH";
  } else {
    measureMultpilier = 1.0f;
    measureName = " KM/h";
  }
}

std::string Region::GetMeasure(float value) {
  // The product is taken in float, as the unit factor is a float.
  float product = measureMultpilier * value;
  // In miles, 100 gives 62.13712 and the text "62 MPH"; in km/h, the tie 2.5 goes to the even 2.
  int64_t whole = engine::RoundHalfEvenToInt(static_cast<double>(product));
  return std::to_string(whole) + measureName;
}

bool Region::IsEnglish() { return engine::SystemLanguage::IsEnglish(); }

}  // namespace vk::game
