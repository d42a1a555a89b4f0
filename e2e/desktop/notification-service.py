#!/usr/bin/python3
"""A stand-in for the desktop's notification service on the private session bus of the desktop
tests (scripts/in-virtual-desktop.sh starts it).

It owns org.freedesktop.Notifications and answers as a notification daemon does, shows nothing,
and appends every call it receives to a record file, one JSON object a line:
  {"method": "Notify", "id": 1, "app_name": ..., "summary": ..., "body": ..., "actions": [...],
   "hints": {...}, "replaces_id": 0, "app_icon": ..., "expire_timeout": -1, "sender": ":1.4"}
  {"method": "CloseNotification", "id": 1, "sender": ...}
  {"method": "GetCapabilities", "sender": ...} (and GetServerInformation alike)
A test plays the person's click by calling InvokeAction(id, action_key) on the interface
app.wenlo.test.NotificationControl of the same object: the service then emits ActionInvoked
from its own name, as the real daemon would. The record file exists once the name is owned.

Usage: notification-service.py <record file>
"""

import json
import sys

from gi.repository import Gio, GLib

BUS_NAME = "org.freedesktop.Notifications"
OBJECT_PATH = "/org/freedesktop/Notifications"
CONTROL = "app.wenlo.test.NotificationControl"

INTERFACES = Gio.DBusNodeInfo.new_for_xml(
    """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" name="id" direction="in"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
    <signal name="ActionInvoked">
      <arg type="u" name="id"/>
      <arg type="s" name="action_key"/>
    </signal>
  </interface>
  <interface name="app.wenlo.test.NotificationControl">
    <method name="InvokeAction">
      <arg type="u" name="id" direction="in"/>
      <arg type="s" name="action_key" direction="in"/>
    </method>
  </interface>
</node>
"""
)

CAPABILITIES = ["actions", "body"]
CLOSED_BY_CALL = 3


def hint_value(value):
    """A hint as JSON: plain values as they are, anything else (image data) as a mark."""
    return value if isinstance(value, (str, int, float, bool)) else "<data>"


class Service:
    def __init__(self, record_path, loop):
        self.record_path = record_path
        self.loop = loop
        self.next_id = 1
        self.connection = None

    def record(self, entry):
        with open(self.record_path, "a", encoding="utf-8") as record:
            record.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def emit(self, signal, parameters):
        self.connection.emit_signal(None, OBJECT_PATH, BUS_NAME, signal, parameters)

    def on_call(self, _connection, sender, _path, interface, method, parameters, invocation):
        if interface == CONTROL:
            notification_id, action_key = parameters.unpack()
            self.record({"method": method, "id": notification_id, "action_key": action_key, "sender": sender})
            self.emit("ActionInvoked", GLib.Variant("(us)", (notification_id, action_key)))
            invocation.return_value(None)
        elif method == "Notify":
            app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout = parameters.unpack()
            if replaces_id:
                notification_id = replaces_id
            else:
                notification_id = self.next_id
                self.next_id += 1
            self.record(
                {
                    "method": method,
                    "id": notification_id,
                    "app_name": app_name,
                    "replaces_id": replaces_id,
                    "app_icon": app_icon,
                    "summary": summary,
                    "body": body,
                    "actions": actions,
                    "hints": {key: hint_value(value) for key, value in hints.items()},
                    "expire_timeout": expire_timeout,
                    "sender": sender,
                }
            )
            invocation.return_value(GLib.Variant("(u)", (notification_id,)))
        elif method == "CloseNotification":
            (notification_id,) = parameters.unpack()
            self.record({"method": method, "id": notification_id, "sender": sender})
            invocation.return_value(None)
            self.emit("NotificationClosed", GLib.Variant("(uu)", (notification_id, CLOSED_BY_CALL)))
        elif method == "GetCapabilities":
            self.record({"method": method, "sender": sender})
            invocation.return_value(GLib.Variant("(as)", (CAPABILITIES,)))
        elif method == "GetServerInformation":
            self.record({"method": method, "sender": sender})
            invocation.return_value(GLib.Variant("(ssss)", ("wenlo-test-notifications", "Wenlo", "1", "1.2")))

    def on_bus(self, connection, _name):
        self.connection = connection
        for interface in INTERFACES.interfaces:
            connection.register_object(OBJECT_PATH, interface, self.on_call, None, None)

    def on_name_acquired(self, _connection, _name):
        open(self.record_path, "a", encoding="utf-8").close()

    def on_name_lost(self, _connection, _name):
        print(f"notification service: could not own {BUS_NAME}", file=sys.stderr)
        self.loop.quit()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    loop = GLib.MainLoop()
    service = Service(sys.argv[1], loop)
    Gio.bus_own_name(
        Gio.BusType.SESSION,
        BUS_NAME,
        Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
        service.on_bus,
        service.on_name_acquired,
        service.on_name_lost,
    )
    loop.run()
    sys.exit(1)  # the loop ends only when the name could not be owned; otherwise a signal ends us


if __name__ == "__main__":
    main()
