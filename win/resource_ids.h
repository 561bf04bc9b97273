#pragma once
// Resource ids shared by the resource script and the program; plain macros because the resource
// compiler reads this file too.

// Icons (RT_GROUP_ICON): the window icon and the five button icons.
#define QUORVI_ICON_APP 1
#define QUORVI_ICON_CHECK 101
#define QUORVI_ICON_APPLY 102
#define QUORVI_ICON_CLEAN 103
#define QUORVI_ICON_HOSTS_NOTEPAD 104
#define QUORVI_ICON_BLOG 105
// The group menu's own pictures, 16 x 16: exit, mode switch, copy hosts.
#define QUORVI_ICON_MENU_EXIT 111
#define QUORVI_ICON_MENU_MODE_SWITCH 112
#define QUORVI_ICON_MENU_COPY_HOSTS 113

// PNG pictures (RCDATA), decoded by the program: the start icon at rest and under the mouse,
// and the advertisement banner shown until a catalogue's advert replaces it.
#define QUORVI_PICTURE_START_REST 201
#define QUORVI_PICTURE_START_HOVER 202
#define QUORVI_PICTURE_ADVERT_BANNER 203
