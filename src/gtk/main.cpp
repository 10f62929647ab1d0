#include "gtk/backends/process_heap.h"
#include "gtk/windows/brevalon_application.h"

int main(int argc, char** argv) {
    brevalon::gtk::tuneProcessHeap();
    // The one read of the environment besides the paths (AppPaths); everything else gets values.
    return brevalon::gtk::BrevalonApplication(brevalon::gtk::LaunchEnvironment::read()).run(argc, argv);
}
