#pragma once

#include <string>

namespace druvex
{

// The framework's LV2 writer gives each parameter its plain minimum and maximum but the values of
// its scale points in the normalised 0..1 range, so a host lists wrong labels for every choice
// of more than two entries and sets the wrong entry from its drop-down. This rewrites each scale
// point's value as the plain value it stands for: minimum + value x (maximum - minimum).
//
// Returns the corrected Turtle text; text already corrected (it carries a marker comment) is
// returned unchanged, so running it twice does no harm.
std::string withPlainScalePoints(const std::string& turtle);

} // namespace druvex
