"""Where each window's controls are, by name: one table for every scenario that clicks them.

Each entry is the control's rectangle in its window's client area, as the window's own position
table places it (the constants at the top of its source, named beside each entry). A control
placed in a group box adds the box's corner; one in the PDO editors' button bar is counted from
the window's bottom edge, since that bar follows the window's height. `role` and `name` are what
assistive technology reads for it; the a11y `positions` scenario checks every entry against the
control's extents there, so a table that drifts from the windows fails there first.
"""

from collections import namedtuple


class Control(namedtuple("Control", "window role name x y width height from_bottom")):
    """A control of `window` at client (x, y), `width` x `height` (None where its size follows
    its text); with `from_bottom`, y counts up from the window's bottom edge to the control's top."""

    def top(self, client_height=None):
        if not self.from_bottom:
            return self.y
        if client_height is None:
            raise ValueError("%s sits on the window's bottom edge: give the window's height" % self.name)
        return client_height - self.y

    def centre(self, client_height=None):
        """The client point a person clicks: the middle; on a check box, or a control sized by its
        text, just inside its left edge (on the box)."""
        dx = self.width // 2 if self.width and self.role != _CHECK else 8
        return self.x + dx, self.top(client_height) + self.height // 2


def _control(window, role, name, rect, offset=(0, 0), from_bottom=False):
    x, y, width, height = rect
    return Control(window, role, name, offset[0] + x, offset[1] + y, width, height, from_bottom)


_CHECK = "check box"


# Windows, as the table names them (their titles are the scenarios' business); the update dialog
# has two pages.
_MAIN, _NEW_PROJECT, _OPEN_PROJECT, _ABOUT = "main", "new_project", "open_project", "about"
_COMMUNICATION, _RECEIVE_PDO, _TRANSMIT_PDO = "communication", "receive_pdo", "transmit_pdo"
_UPDATE_STEPS, _UPDATE_OPTIONS = "update_steps", "update_options"
WINDOWS = (_MAIN, _NEW_PROJECT, _OPEN_PROJECT, _ABOUT, _COMMUNICATION, _RECEIVE_PDO, _TRANSMIT_PDO, _UPDATE_STEPS,
           _UPDATE_OPTIONS)

_BUTTON, _TEXT, _LIST, _COMBO = "push button", "text", "list", "combo box"

# ---- main window (app/gui/main_window.cpp)
MAIN_NEW_PROJECT = _control(_MAIN, _BUTTON, "New project", (80, 36, 145, 26))  # kNewProjectButton
MAIN_OPEN_PROJECT = _control(_MAIN, _BUTTON, "Open project", (232, 36, 145, 26))  # kOpenProjectButton
MAIN_ABOUT = _control(_MAIN, _BUTTON, "About", (493, 21, 21, 19))  # kAboutButton
MAIN_CLOSE = _control(_MAIN, _BUTTON, "X", (520, 21, 21, 19))  # kCloseButton
MAIN_SET_COMMUNICATION = _control(_MAIN, _BUTTON, "Set Communication", (80, 80, 145, 26))  # kCommunicationButton
MAIN_RECEIVE_PDO = _control(_MAIN, _BUTTON, "Set Translate PDO", (80, 124, 145, 26))  # kReceivePdoButton
MAIN_TRANSMIT_PDO = _control(_MAIN, _BUTTON, "Set Transmit PDO", (80, 168, 145, 26))  # kTransmitPdoButton
MAIN_UPDATE_DEVICE = _control(_MAIN, _BUTTON, "Update Device", (80, 212, 145, 26))  # kUpdateDeviceButton
MAIN_EMPTY_CORNER = _control(_MAIN, None, None, (0, 0, 24, 24))  # nothing drawn there: a click only focuses

# ---- new project (workspace/gui/new_project_dialog.cpp)
NEW_PROJECT_NAME = _control(_NEW_PROJECT, _TEXT, "Name of the new Project", (24, 48, 281, 21))  # kNameEdit
NEW_PROJECT_OK = _control(_NEW_PROJECT, _BUTTON, "OK", (117, 91, 90, 23))  # kOkButton
NEW_PROJECT_CANCEL = _control(_NEW_PROJECT, _BUTTON, "Cancel", (215, 91, 90, 23))  # kCancelButton

# ---- open project (workspace/gui/open_project_dialog.cpp)
OPEN_PROJECT_LIST = _control(_OPEN_PROJECT, _LIST, "Name of the new Project", (24, 43, 329, 249))  # kProjectList
OPEN_PROJECT_OK = _control(_OPEN_PROJECT, _BUTTON, "OK", (165, 307, 90, 23))  # kOkButton
OPEN_PROJECT_CANCEL = _control(_OPEN_PROJECT, _BUTTON, "Cancel", (263, 307, 90, 23))  # kCancelButton

# ---- about (workspace/gui/about_dialog.cpp)
ABOUT_OK = _control(_ABOUT, _BUTTON, "OK", (32, 115, 81, 22))  # kOkButton

# ---- communication parameters (editors/gui/communication_dialog.cpp): two group boxes
_CANOPEN_GROUP = (8, 8)  # kCanopenGroup
_SERIAL_GROUP = (8, 222)  # kSerialGroup
COMMUNICATION_NODE_ID = _control(_COMMUNICATION, _TEXT, "ID Device", (84, 21, 192, 21), _CANOPEN_GROUP)  # kNodeIdEdit
COMMUNICATION_CAN_BAUD = _control(_COMMUNICATION, _COMBO, "Baudrate", (84, 55, 192, 22), _CANOPEN_GROUP)  # kCanBaudList
COMMUNICATION_SET_OPERATIONAL = _control(_COMMUNICATION, _CHECK, "Set Operational State at Start-Up",
                                         (19, 92, 255, 17), _CANOPEN_GROUP)  # kSetOperationalCheck
COMMUNICATION_NETWORK_STATE = _control(_COMMUNICATION, _CHECK, "Network State at Start-Up",
                                       (19, 115, 255, 17), _CANOPEN_GROUP)  # kSetOperationalNetworkCheck
COMMUNICATION_START_DELAY = _control(_COMMUNICATION, _TEXT, "Delay", (94, 138, 114, 21),
                                     _CANOPEN_GROUP)  # kStartDelayEdit
COMMUNICATION_SDO_TIMEOUT = _control(_COMMUNICATION, _TEXT, "SDO Timeout (1/10 ms)", (164, 172, 112, 21),
                                     _CANOPEN_GROUP)  # kSdoTimeoutEdit
COMMUNICATION_SERIAL_TYPE = _control(_COMMUNICATION, _COMBO, "Serial", (84, 21, 192, 22),
                                     _SERIAL_GROUP)  # kSerialTypeList
COMMUNICATION_SERIAL_BAUD = _control(_COMMUNICATION, _COMBO, "Baudrate", (84, 55, 192, 22),
                                     _SERIAL_GROUP)  # kSerialBaudList
COMMUNICATION_PARITY = _control(_COMMUNICATION, _COMBO, "Parity", (84, 89, 192, 22), _SERIAL_GROUP)  # kParityList
COMMUNICATION_OK = _control(_COMMUNICATION, _BUTTON, "OK", (118, 364, 90, 23))  # kOkButton
COMMUNICATION_CANCEL = _control(_COMMUNICATION, _BUTTON, "Cancel", (214, 364, 90, 23))  # kCancelButton
# Tab stops from the node ID to OK, in the order the table lists them.
COMMUNICATION_TABS_TO_OK = 9

# ---- PDO editors (editors/gui/pdo_editor_dialog.cpp, receive_ and transmit_pdo_dialog.cpp): the
# grid fills the window above a 41-pixel button bar; the buttons sit 10 pixels into the bar.
_BAR_TO_BUTTON_TOP = 41 - 10  # kBarHeight - kButtonTop
RECEIVE_PDO_OK = _control(_RECEIVE_PDO, _BUTTON, "OK", (12, _BAR_TO_BUTTON_TOP, 69, 23), from_bottom=True)
RECEIVE_PDO_CANCEL = _control(_RECEIVE_PDO, _BUTTON, "Cancel", (92, _BAR_TO_BUTTON_TOP, 69, 23), from_bottom=True)
TRANSMIT_PDO_OK = _control(_TRANSMIT_PDO, _BUTTON, "OK", (4, _BAR_TO_BUTTON_TOP, 85, 23), from_bottom=True)
TRANSMIT_PDO_CANCEL = _control(_TRANSMIT_PDO, _BUTTON, "Cancel", (100, _BAR_TO_BUTTON_TOP, 85, 23), from_bottom=True)

# The grid (editors/gui/pdo_grid.cpp): the number column, then COB-ID, Dimension, Mnemonic
# (kNumberColumnWidth, kEntryColumnWidths), rows of kRowHeight, inside a 2-pixel frame.
GRID_COLUMNS = (64, 75, 75, 200)
GRID_ROW_HEIGHT = 21
GRID_FRAME = 2


def grid_cell(column, row):
    """Client centre of a grid cell; column 0 and row 0 are the headers, rows count from 1."""
    x = GRID_FRAME + sum(GRID_COLUMNS[:column]) + GRID_COLUMNS[column] // 2
    return x, GRID_FRAME + row * GRID_ROW_HEIGHT + GRID_ROW_HEIGHT // 2


def grid_header_corner(column):
    """A point just inside the top left of a column's header cell, clear of its title."""
    return GRID_FRAME + sum(GRID_COLUMNS[:column]) + 4, GRID_FRAME + 4


# ---- update dialog (update/gui/update_dialog.cpp): the steps page, then the options page over it
PORT_LIST_NAME = "3 - Select the  COM port and press the connect button"
UPDATE_PORT_LIST = _control(_UPDATE_STEPS, _COMBO, PORT_LIST_NAME, (44, 96, 101, 21))  # kPortList
UPDATE_REFRESH = _control(_UPDATE_STEPS, _BUTTON, "Update COM Port List", (151, 96, 23, 22))  # kRefreshButton
UPDATE_CONNECT = _control(_UPDATE_STEPS, _BUTTON, "Connect", (180, 96, 81, 21))  # kConnectButton
UPDATE_CANCEL = _control(_UPDATE_STEPS, _BUTTON, "Cancel", (24, 176, 100, 23))  # kCancelButton
UPDATE_NEXT = _control(_UPDATE_STEPS, _BUTTON, "Next", (128, 176, 100, 23))  # kNextButton
UPDATE_TITLE_BAND = _control(_UPDATE_STEPS, None, None, (280, 0, 40, 24))  # nothing drawn there: a click only focuses
# The option boxes are as wide as their captions, 19 high (widgets/gui/form_controls.cpp).
UPDATE_FIRMWARE = _control(_UPDATE_OPTIONS, _CHECK, "Firmware", (16, 32, None, 19))  # kFirmwareOption
UPDATE_READ_FIRMWARE = _control(_UPDATE_OPTIONS, _CHECK, "Read Firmware when finish",
                                (64, 56, None, 19))  # kReadFirmwareOption
UPDATE_PROJECT = _control(_UPDATE_OPTIONS, _CHECK, "Project", (16, 88, None, 19))  # kProjectOption
UPDATE_READ_PROJECT = _control(_UPDATE_OPTIONS, _CHECK, "Read Project when finish",
                               (64, 112, None, 19))  # kReadProjectOption
UPDATE_OUTCOME_NOTICE = _control(_UPDATE_OPTIONS, None, None, (8, 136, 337, 32))  # kOutcomeNotice
UPDATE_EXECUTE = _control(_UPDATE_OPTIONS, _BUTTON, "Execute update firmware", (8, 174, 169, 23))  # kExecuteButton

# ---- a message box (Qt's own layout): the first line of its text, right of the icon
MESSAGE_BOX_TEXT = (100, 18)


def in_window(window):
    """(table name, control) of every control of `window` that assistive technology reads, in
    table order."""
    return [(name, c) for name, c in globals().items() if isinstance(c, Control) and c.window == window and c.role]
