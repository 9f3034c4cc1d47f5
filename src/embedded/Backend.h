#pragma once

namespace embedded {

// Makes "embedded:<folder>" addresses open embedded connections. Every program calls it
// once at start, before the first connection; calling it again changes nothing.
void registerBackend();

} // namespace embedded
