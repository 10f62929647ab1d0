#pragma once

namespace brevalon::testing {

// How many page loads this process has asked WebKit for (webkit_web_view_load_uri), counted
// as each is asked. A load that another one replaces before the web process began it never
// reports that it started, but it was asked for all the same.
int loadRequests();

}  // namespace brevalon::testing
