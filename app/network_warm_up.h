#pragma once
// What the window program does once before its first download: empties the resolver cache and
// sends one echo request to the loopback address, so that the first real measurement does not
// pay for setting up the echo library. Neither result matters.
namespace quorvi {

void warm_up_network();

}  // namespace quorvi
