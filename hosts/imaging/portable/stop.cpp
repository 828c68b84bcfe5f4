/*
 * Holds the shared flag, built on first use, and the stop message.
 */
#include "stop.h"

namespace imaging {

const StopFlag& StopFlag::never() {
    static const StopFlag flag;
    return flag;
}

const char kStoppedReason[] = "stopped before it was decoded";

}  // namespace imaging
