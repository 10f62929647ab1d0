/*
 * Registers a subclass of AdwApplication whose startup method runs a stored callback and then
 * chains up to the parent class. The creating function makes the object first and fills in the
 * callback and its data afterwards; startup reads them later.
 */
#include "gtk/windows/engine_first_application.h"

namespace brevalon::gtk {

namespace {

struct EngineFirstApplication {
    AdwApplication parent;
    void (*beforeStartup)(gpointer);
    gpointer data;
};

struct EngineFirstApplicationClass {
    AdwApplicationClass parent;
};

GType engineFirstApplicationType();

void startup(GApplication* application) {
    auto* self = reinterpret_cast<EngineFirstApplication*>(application);
    if (self->beforeStartup) self->beforeStartup(self->data);
    // The parent is found from the object's own class, so this holds only while no type derives
    // from this one: for an instance of a subclass it would find this class again and call itself
    // without end.
    G_APPLICATION_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(application)))->startup(application);
}

void classInit(gpointer klass, gpointer) {
    G_APPLICATION_CLASS(klass)->startup = startup;
}

GType engineFirstApplicationType() {
    static GType type = g_type_register_static_simple(
        ADW_TYPE_APPLICATION, "BrevalonEngineFirstApplication", sizeof(EngineFirstApplicationClass), classInit,
        sizeof(EngineFirstApplication), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

}  // namespace

AdwApplication* engineFirstApplicationNew(const char* id, GApplicationFlags flags, void (*beforeStartup)(gpointer),
                                          gpointer data) {
    auto* app = static_cast<EngineFirstApplication*>(
        g_object_new(engineFirstApplicationType(), "application-id", id, "flags", flags, nullptr));
    app->beforeStartup = beforeStartup;
    app->data = data;
    return ADW_APPLICATION(app);
}

}  // namespace brevalon::gtk
