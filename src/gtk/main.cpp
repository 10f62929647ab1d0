/*
 * Runs the application and returns its exit status.
 */
#include "gtk/brevalon_application.h"

int main(int argc, char** argv) {
    return brevalon::gtk::BrevalonApplication().run(argc, argv);
}
