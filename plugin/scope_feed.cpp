/*
 * Instantiates the stereo and mono feeds once, for the header's extern declarations.
 */
#include "plugin/scope_feed.h"

namespace tes {

template class ScopeFeed<StereoSample>;
template class ScopeFeed<double>;

} // namespace tes
