#pragma once

namespace picture {

struct Rgb {
  double r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The values of a picture cut into equal bands, blue for the lowest band and red for the highest.
class ColorScale {
public:
  static constexpr int bands = 20;

  // A range that is empty, reversed or not finite is flat: one band, at low when low is finite.
  ColorScale(double low, double high);

  double low() const { return low_; }
  double high() const { return high_; }
  bool flat() const { return flat_; }
  // Lower end of band k; level(bands) is the top of the range.
  double level(int k) const;
  // Band holding v, values outside the range in the end bands; -1 for a value that is not a number.
  int band(double v) const;
  static Rgb color(int band);
  // Grey, for values that are not numbers.
  static Rgb missing() { return {0.6, 0.6, 0.6}; }

private:
  double low_, high_;
  bool flat_;
};

}  // namespace picture
