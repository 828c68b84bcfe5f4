// How many GDI and USER objects the process holds, for leak checks.
#ifndef GLIMVIEW_GUI_RESOURCES_H
#define GLIMVIEW_GUI_RESOURCES_H

namespace glimview {

struct GuiResources {
    unsigned long gdi, user;
};

GuiResources countGuiResources();

}  // namespace glimview

#endif
