#!/usr/bin/env python3
"""The README's worked example, run whole: a template project made with `new` and filled by `import`,
three devices commissioned with `new --from`, `set --node-id` and `update` against a pseudo-terminal
and the recording stand-in updater, then the images compared with `diff` and the record read back.

Usage: commissioning_scenario.py STROVANE_CLI FAKE_UPDATER
"""
import csv
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

RECEIVE_CSV = 'COB-ID;Dimension;Mnemonic\r\n0x181;8;"Speed; left"\r\n0x182;2;Torque\r\n'
TRANSMIT_CSV = '0x201,4,Setpoint\n0x202,1,\n'
HEADER = ['time', 'port', 'firmware', 'read_firmware', 'project', 'read_project', 'image_bytes', 'image_sha256',
          'status', 'exit_code', 'signal']
TIME = re.compile(r'^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2}$')


class Scenario:
    def __init__(self, cli, env):
        self.cli = cli
        self.env = env
        self.failures = 0

    def run(self, *args, stdin=None, expect=0):
        """Runs the CLI; its standard output. A different exit status is a failure."""
        r = subprocess.run([self.cli] + list(args), input=stdin, capture_output=True, text=True, env=self.env,
                           timeout=60)
        if r.returncode != expect:
            self.fail('%s: exit %d, expected %d\n%s%s' % (' '.join(args[:2]), r.returncode, expect, r.stdout,
                                                          r.stderr))
        return r.stdout

    def check(self, condition, what):
        if not condition:
            self.fail(what)

    def fail(self, what):
        print('FAIL:', what)
        self.failures += 1


def main():
    cli, fake_updater = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    master, slave = os.openpty()  # the device's serial port, as the updater and Connect see it
    port = os.ttyname(slave)
    with tempfile.TemporaryDirectory() as tmp:
        workspace = os.path.join(tmp, 'work space')
        os.makedirs(os.path.join(workspace, 'MASTER'))
        os.makedirs(os.path.join(workspace, 'PROJECTS'))
        with open(os.path.join(workspace, 'MASTER', 'sim40518.sim'), 'w') as f:
            f.write('firmware')
        os.symlink(fake_updater, os.path.join(workspace, 'Ser_40518_Update'))
        arguments = os.path.join(tmp, 'arguments')
        env = dict(os.environ, STROVANE_FAKE_UPDATER_LOG=arguments, STROVANE_FAKE_UPDATER_MS='50')
        s = Scenario(cli, env)

        # The template: made by `new`, its tables from a spreadsheet.
        template = s.run('new', 'Line1', '--workspace', workspace).strip()
        s.check(template == os.path.join(workspace, 'PROJECTS', 'Line1'), 'new printed %r' % template)
        s.run('import', template, '--table', 'receive', '-', stdin=RECEIVE_CSV)
        with open(os.path.join(tmp, 'transmit.csv'), 'w', newline='') as f:
            f.write(TRANSMIT_CSV)
        s.run('import', template, '--table', 'transmit', os.path.join(tmp, 'transmit.csv'))

        # Three devices, one after another, as the README's loop does.
        flashed = []
        for node in (1, 2, 3):
            folder = s.run('new', 'Line1-node%d' % node, '--workspace', workspace, '--from', template).strip()
            s.run('set', folder, '--node-id', str(node))
            if os.path.exists(arguments):
                os.remove(arguments)
            s.run('update', folder, '--port', port, '--workspace', workspace)
            if not os.path.exists(arguments):
                s.fail('node %d: the updater did not run' % node)
                break
            with open(arguments) as f:
                given = f.read().split('\n')
            s.check(given[0] == port and given[1:5] == ['FW', 'FR', 'PW', 'PR'], 'updater got %r' % given)
            # The image the updater was handed, kept before the next device's update.
            copy = os.path.join(tmp, 'flashed-%d.bin' % node)
            shutil.copyfile(os.path.join(given[6], 'bank.bin'), copy)
            flashed.append((folder, copy))

        # The images differ in the node ID only, and each is the one its project composes.
        for (folder_a, image_a), (folder_b, image_b) in zip(flashed, flashed[1:]):
            out = s.run('diff', image_a, image_b, expect=1)
            a, b = os.path.basename(folder_a)[-1], os.path.basename(folder_b)[-1]
            s.check(out.strip().split('\n') == ['node ID: %s \u2192 %s' % (a, b)], 'diff said %r' % out)
        for folder, image in flashed:
            s.run('diff', image, os.path.join(folder, 'bin', 'bank.bin'), expect=0)
        s.run('diff', flashed[0][0], template, expect=1)

        # One line per update in each project's record.
        for node, (folder, image) in enumerate(flashed, 1):
            with open(os.path.join(folder, 'bin', 'updates.csv'), newline='') as f:
                rows = list(csv.reader(f))
            with open(image, 'rb') as f:
                data = f.read()
            s.check(len(rows) == 2 and rows[0] == HEADER, 'node %d record: %r' % (node, rows))
            if len(rows) == 2:
                line = dict(zip(HEADER, rows[1]))
                s.check(TIME.match(line['time']) is not None, 'time %r' % line['time'])
                expected = {'port': port[len('/dev/'):], 'firmware': 'yes', 'read_firmware': 'yes',
                            'project': 'yes', 'read_project': 'yes', 'image_bytes': str(len(data)),
                            'image_sha256': hashlib.sha256(data).hexdigest(), 'status': 'ok',
                            'exit_code': '0', 'signal': ''}
                got = {k: v for k, v in line.items() if k != 'time'}
                s.check(got == expected, 'node %d line %r, expected %r' % (node, got, expected))
    os.close(master)
    os.close(slave)
    if s.failures == 0:
        print('three devices commissioned, images and record as expected')
    return 1 if s.failures else 0


if __name__ == '__main__':
    sys.exit(main())
