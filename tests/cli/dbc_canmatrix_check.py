#!/usr/bin/env python3
"""Reads the DBC file of `strovane-cli export --format dbc` back with canmatrix and checks each
message's CAN ID, size, name, sender and comment.

Usage: dbc_canmatrix_check.py STROVANE_CLI
Exit 0 when the file reads back as written, 1 when it does not, 77 (skipped) without canmatrix.
"""
import os
import subprocess
import sys
import tempfile

DEBIAN_PYTHON = '/usr/bin/python3'


def import_canmatrix():
    """canmatrix.formats, or None. Debian's python3-canmatrix lives with Debian's interpreter, which
    another python3 earlier on PATH does not see: the script then runs itself again with it."""
    try:
        import canmatrix.formats
        return canmatrix.formats
    except ImportError:
        pass
    if os.path.exists(DEBIAN_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON) \
            and not os.environ.get('STROVANE_CANMATRIX_RETRY'):
        env = dict(os.environ, STROVANE_CANMATRIX_RETRY='1')
        sys.exit(subprocess.call([DEBIAN_PYTHON, __file__] + sys.argv[1:], env=env))
    return None


RECEIVE = [('0x181', '8', 'Speed (left)'), ('386', '2', ''), ('$7FF', '3', 'caf\u00e9 "q"'), ('0', '1', 'speed_left')]
TRANSMIT = [('0x201', '1', 'x'), ('0X202', '4', 'Speed left'), ('0x203', '5', '')]
# Name, CAN ID, size, sender, comment, in file order.
EXPECTED = [
    ('Speed_left', 0x181, 8, 'CANopen_Network', 'Speed (left)'),
    ('RPDO_2', 386, 2, 'CANopen_Network', ''),
    ('caf_q', 0x7FF, 3, 'CANopen_Network', 'caf\u00e9 "q"'),
    ('speed_left_2', 0, 1, 'CANopen_Network', 'speed_left'),
    ('x', 0x201, 1, 'GW40518', 'x'),
    ('Speed_left_3', 0x202, 4, 'GW40518', 'Speed left'),
    ('TPDO_3', 0x203, 5, 'GW40518', ''),
]


def table(root, rows):
    def attr(text):
        return text.replace('&', '&amp;').replace('"', '&quot;').replace('<', '&lt;')
    return '<%s>%s</%s>' % (root, ''.join('<row COB-ID="%s" Dimension="%s" Mnemonic="%s"/>'
                                          % tuple(attr(t) for t in row) for row in rows), root)


def main():
    formats = import_canmatrix()
    if formats is None:
        print('SKIP: python3-canmatrix is not installed (scripts/setup.sh installs it)')
        return 77
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        project = os.path.join(tmp, 'Line 1')
        os.makedirs(os.path.join(project, 'bin'))
        for name, root, rows in (('RPDOs.xml', 'RPDO', RECEIVE), ('TPDOs.xml', 'TPDO', TRANSMIT)):
            with open(os.path.join(project, name), 'w', encoding='utf-8') as f:
                f.write(table(root, rows))
        out = os.path.join(tmp, 'pdos.dbc')
        run = subprocess.run([cli, 'export', project, '--format', 'dbc', '-o', out], capture_output=True, text=True)
        if run.returncode != 0:
            print('export failed (%d): %s' % (run.returncode, run.stderr))
            return 1
        # canmatrix reads ISO 8859-1 unless told; the file is Windows-1252, the same for these texts.
        databases = formats.loadp(out, dbcImportEncoding='cp1252')
        if len(databases) != 1:
            print('expected one database, got', list(databases))
            return 1
        db = next(iter(databases.values()))
        got = [(f.name, f.arbitration_id.id, f.size, ','.join(f.transmitters), f.comment or '') for f in db.frames]
        failures = 0
        if got != EXPECTED:
            print('messages differ:\n  got      %s\n  expected %s' % (got, EXPECTED))
            failures += 1
        for frame in db.frames:
            signals = [(s.name, s.start_bit, s.size, s.is_little_endian, s.is_signed) for s in frame.signals]
            if signals != [('Data', 0, frame.size * 8, True, False)] or frame.arbitration_id.extended:
                print('%s: signals %s, extended %s' % (frame.name, signals, frame.arbitration_id.extended))
                failures += 1
        if sorted(e.name for e in db.ecus) != ['CANopen_Network', 'GW40518']:
            print('nodes:', [e.name for e in db.ecus])
            failures += 1
        if failures == 0:
            print('canmatrix read %d messages back as written' % len(got))
        return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
