#!/usr/bin/python3
"""The Debian package, built from this build by cpack and checked as a user would meet it.

lintian finds no error in it; it holds exactly what `cmake --install` installs (paths, kinds,
modes, link targets and contents); its name and control fields are Debian's; extracted with
`dpkg -x` into a temporary directory, its launcher prepares the user's working directory and
its viewer, run headless, picks a nuclide; its desktop entry validates and names a command and
an icon the package holds; its AppStream metainfo validates and names the desktop entry. Nothing needs root or touches the machine: every file goes into one
temporary directory. Run by CTest with Debian's /usr/bin/python3 (Pillow reads the icons).
"""
import argparse
import hashlib
import io
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest

ARGS = None
WORK = None     # the temporary directory of the whole run
PACKAGE = None  # the .deb that cpack made
TREE = None     # the package extracted with dpkg -x
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SHOT_MESSAGE = 'You shot a nuclide !'


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def build_package():
    """cpack into the temporary directory, so that the build directory gains nothing."""
    done = run([ARGS.cpack, '-G', 'DEB', '--config', os.path.join(ARGS.build, 'CPackConfig.cmake'),
                '-B', os.path.join(WORK, 'cpack')])
    if done.returncode != 0:
        raise SystemExit('cpack failed:\n' + done.stdout + done.stderr)
    packages = [name for name in os.listdir(os.path.join(WORK, 'cpack')) if name.endswith('.deb')]
    if len(packages) != 1:
        raise SystemExit('cpack made %r, not one .deb' % packages)
    return os.path.join(WORK, 'cpack', packages[0])


def control_fields(package):
    text = run(['dpkg-deb', '--field', package], check=True).stdout
    fields, name = {}, None
    for line in text.splitlines():
        if line.startswith(' ') and name:
            fields[name] += '\n' + line
        else:
            name, _, value = line.partition(':')
            fields[name] = value.strip()
    return fields


def entry(kind, mode, target=None, digest=None):
    return (kind, oct(stat.S_IMODE(mode)), target, digest)


def package_entries(package):
    """Path below /usr -> (kind, mode, link target, content digest), from the data archive."""
    archive = subprocess.run(['dpkg-deb', '--fsys-tarfile', package], capture_output=True,
                             check=True).stdout
    entries, outside = {}, []
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        for member in tar.getmembers():
            name = member.name[2:] if member.name.startswith('./') else member.name
            name = name.rstrip('/')
            if name in ('', 'usr'):
                continue
            if not name.startswith('usr/'):
                outside.append(name)
                continue
            path = name[len('usr/'):]
            if member.isdir():
                entries[path] = entry('directory', member.mode)
            elif member.issym():
                entries[path] = entry('link', member.mode | 0o777, member.linkname)
            elif member.isfile():
                data = tar.extractfile(member).read()
                entries[path] = entry('file', member.mode, None, hashlib.sha256(data).hexdigest())
            else:
                entries[path] = entry('other', member.mode)
    return entries, outside


def installed_entries(prefix):
    """The same description of a tree that `cmake --install` made."""
    entries = {}
    for directory, subdirectories, files in os.walk(prefix):
        for name in subdirectories + files:
            full = os.path.join(directory, name)
            path = os.path.relpath(full, prefix)
            info = os.lstat(full)
            if stat.S_ISLNK(info.st_mode):
                entries[path] = entry('link', 0o777, os.readlink(full))
            elif stat.S_ISDIR(info.st_mode):
                entries[path] = entry('directory', info.st_mode)
            elif stat.S_ISREG(info.st_mode):
                with open(full, 'rb') as f:
                    entries[path] = entry('file', info.st_mode, None,
                                          hashlib.sha256(f.read()).hexdigest())
            else:
                entries[path] = entry('other', info.st_mode)
    return entries


def linked_library_packages(executable):
    """The Debian packages that hold the shared libraries the executable names as NEEDED."""
    dynamic = run(['objdump', '-p', executable], check=True).stdout
    needed = re.findall(r'(?m)^\s*NEEDED\s+(\S+)$', dynamic)
    libraries = run(['ldd', executable], check=True).stdout
    resolved = dict(re.findall(r'(?m)^\s*(\S+) => (/\S+)', libraries))
    packages = set()
    for library in needed:
        path = resolved[library]
        # With the merged /usr, dpkg knows a library under one of its two names.
        candidates = [path, os.path.realpath(path)]
        candidates += [c[len('/usr'):] if c.startswith('/usr/') else '/usr' + c for c in candidates]
        for candidate in candidates:
            found = run(['dpkg-query', '-S', candidate])
            if found.returncode == 0:
                packages.add(found.stdout.split(':')[0])
                break
        else:
            raise AssertionError('no package holds ' + library)
    return packages


def read_chart(path):
    """The header fields and the records (grid x, height, grid z) of a chart file."""
    with open(path, 'rb') as f:
        data = f.read()
    (neutron_scale, proton_scale, cell_width, cell_depth, _shift, *_view,
     ramp_count) = struct.unpack_from('<hh2xhhBhhhhhH', data, 0)
    first = 23 + 4 * ramp_count
    count = (len(data) - first) // 11  # 7 bytes of record and 4 of links per nuclide
    records = [struct.unpack_from('<hhh', data, first + 7 * i) for i in range(count)]
    return (neutron_scale, proton_scale, cell_width, cell_depth), records


class DebianPackage(unittest.TestCase):
    def test_lintian_finds_no_error(self):
        # --fail-on error: warnings and notes are printed but pass. As root, lintian only warns.
        # --no-cfg: a user's lintianrc (suppressed tags, another fail level) does not count.
        done = run(['lintian', '--no-cfg', '--fail-on', 'error', '--display-info', PACKAGE])
        print('lintian:\n' + (done.stdout + done.stderr).strip())
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertNotRegex(done.stdout, r'(?m)^E: ')

    def test_name_version_and_dependencies_are_debians(self):
        fields = control_fields(PACKAGE)
        architecture = run(['dpkg', '--print-architecture'], check=True).stdout.strip()
        self.assertEqual(fields['Package'], 'nuclide3d')
        self.assertEqual(fields['Version'], ARGS.version)
        self.assertEqual(fields['Architecture'], architecture)
        self.assertEqual(os.path.basename(PACKAGE),
                         'nuclide3d_%s_%s.deb' % (ARGS.version, architecture))
        # Exactly the packages of the libraries the executable links: SDL2 among them, and
        # nothing that only the build or the tests need.
        depends = {alternative.split()[0] for alternative in fields['Depends'].split(',')}
        self.assertEqual(depends, linked_library_packages(os.path.join(TREE, 'usr/bin/nuclide3d')))
        self.assertIn('libsdl2-2.0-0', depends)

    def test_holds_what_cmake_install_installs(self):
        prefix = os.path.join(WORK, 'installed')
        # --strip: the package's executable is stripped, so the contents compare byte for byte.
        done = run([ARGS.cmake, '--install', ARGS.build, '--prefix', prefix, '--strip'])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        installed = installed_entries(prefix)
        packaged, outside = package_entries(PACKAGE)
        self.assertEqual(outside, [], 'the package installs outside /usr')
        self.assertEqual(sorted(set(installed) - set(packaged)), [], 'installed, not packaged')
        self.assertEqual(sorted(set(packaged) - set(installed)), [], 'packaged, not installed')
        for path in sorted(installed):
            self.assertEqual(packaged[path], installed[path], path)
        # What a desktop install needs is among it.
        needed = ['bin/nuclide3d', 'bin/nuclide3d-start', 'share/nuclide3d/nuc.bin',
                  'share/nuclide3d/nuc.txt', 'share/nuclide3d/nuc.set',
                  'share/nuclide3d/nuc-sn-decay.bin',
                  'share/man/man1/nuclide3d.1.gz', 'share/applications/nuclide3d.desktop',
                  'share/doc/nuclide3d/copyright', 'share/doc/nuclide3d/changelog.gz']
        self.assertEqual([path for path in needed if path not in installed], [])

    def test_launcher_runs_from_the_extracted_package_and_picks_a_nuclide(self):
        """The launcher fills the user's working directory with the package's chart, its data file,
        its chart set and the help files and runs the package's viewer there, which writes
        config.nz. A saved view straight above one column of the package's chart puts it under the
        crosshair."""
        chart = os.path.join(TREE, 'usr/share/nuclide3d/nuc.bin')
        (neutron_scale, proton_scale, cell_width, cell_depth), records = read_chart(chart)
        self.assertGreater(neutron_scale, 0)
        self.assertGreater(proton_scale, 0)
        x, height, z = records[len(records) // 2]
        expected = (x // neutron_scale, z // proton_scale)
        self.assertNotEqual(expected, (0, 0))
        # Camera offsets are the negated grid position; y counts upward, heights downward: the
        # camera stands 300 units above the column's top, looking straight down along +z.
        view = struct.pack('<BBhhhhhhh', 1, 1, cell_width, cell_depth, -(x + cell_width // 2),
                           300 - height, -(z + cell_depth // 2), 0, -256)
        keys = os.path.join(WORK, 'keys')
        with open(keys, 'w') as f:
            f.write('Space\n')
        home = os.path.join(WORK, 'home')
        data_home = os.path.join(WORK, 'data-home')
        # The working directory: $XDG_DATA_HOME/nuclide3d, else ~/.local/share/nuclide3d.
        for data_home_set, directory in [(True, os.path.join(data_home, 'nuclide3d')),
                                         (False, os.path.join(home, '.local/share/nuclide3d'))]:
            with self.subTest(xdg_data_home=data_home_set):
                os.makedirs(directory)
                with open(os.path.join(directory, 'config.kiv'), 'wb') as f:
                    f.write(view)
                env = {'PATH': os.environ['PATH'], 'HOME': home, 'NUCLIDE3D_VIDEO': 'headless',
                       'NUCLIDE3D_KEYS': keys}
                if data_home_set:
                    env['XDG_DATA_HOME'] = data_home
                done = subprocess.run([os.path.join(TREE, 'usr/bin/nuclide3d-start')], env=env,
                                      cwd=WORK, capture_output=True, timeout=60)
                output = done.stdout.decode('cp437')
                self.assertEqual(done.returncode, 0, output + done.stderr.decode())
                self.assertIn(SHOT_MESSAGE, output)
                with open(os.path.join(directory, 'config.nz'), 'rb') as f:
                    self.assertEqual(struct.unpack('<hh', f.read()), expected)
                for name in os.listdir(os.path.join(TREE, 'usr/share/nuclide3d')):
                    with open(os.path.join(directory, name), 'rb') as copy, \
                            open(os.path.join(TREE, 'usr/share/nuclide3d', name), 'rb') as source:
                        self.assertEqual(copy.read(), source.read(), name)
        self.assertEqual(sorted(os.listdir(home)), ['.local'], 'the launcher wrote into HOME')

    def test_desktop_entry_validates_and_names_what_the_package_holds(self):
        from PIL import Image
        desktop = os.path.join(TREE, 'usr/share/applications/nuclide3d.desktop')
        done = run(['desktop-file-validate', desktop])
        # It prints errors, warnings and hints; any of them is a fault of the entry.
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ''))
        with open(desktop, encoding='utf-8') as f:
            keys = dict(line.rstrip('\n').split('=', 1) for line in f if '=' in line)
        self.assertEqual(keys['Exec'].split()[0], 'nuclide3d-start')
        self.assertTrue(os.access(os.path.join(TREE, 'usr/bin', 'nuclide3d-start'), os.X_OK))
        for size in ICON_SIZES:
            path = os.path.join(TREE, 'usr/share/icons/hicolor/%dx%d/apps/%s.png'
                                % (size, size, keys['Icon']))
            with Image.open(path) as icon:
                self.assertEqual((icon.format, icon.size), ('PNG', (size, size)), path)

    def test_appstream_metainfo_validates_and_names_the_desktop_entry(self):
        import xml.etree.ElementTree as tree
        directory = os.path.join(TREE, 'usr/share/metainfo')
        files = os.listdir(directory)
        self.assertEqual(len(files), 1, files)
        metainfo = os.path.join(directory, files[0])
        # Debian's appstream 0.16: errors and warnings fail; infos (the id's top-level domain)
        # are printed and pass.
        done = run(['appstreamcli', 'validate', '--no-net', metainfo])
        print('appstreamcli:\n' + (done.stdout + done.stderr).strip())
        self.assertEqual(done.returncode, 0)
        component = tree.parse(metainfo).getroot()
        self.assertEqual(component.get('type'), 'desktop-application')
        self.assertEqual(files[0], component.findtext('id') + '.metainfo.xml')
        launchable = component.find("launchable[@type='desktop-id']").text
        self.assertTrue(os.path.isfile(os.path.join(TREE, 'usr/share/applications', launchable)))
        self.assertTrue(component.findtext('summary'))
        self.assertGreaterEqual(len(component.findall('description/p')), 2)
        screenshots = component.findall('screenshots/screenshot/image')
        self.assertTrue(screenshots)
        for image in screenshots:
            self.assertRegex(image.text, r'^https://')
        self.assertEqual(component.find('releases/release').get('version'), ARGS.version)
        for binary in component.findall('provides/binary'):
            self.assertTrue(os.access(os.path.join(TREE, 'usr/bin', binary.text), os.X_OK))


def main():
    global ARGS, WORK, PACKAGE, TREE
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True, help='the configured and built build directory')
    parser.add_argument('--cmake', required=True)
    parser.add_argument('--cpack', required=True)
    parser.add_argument('--version', required=True, help="the project's version")
    ARGS, rest = parser.parse_known_args()
    missing = [tool for tool in ('lintian', 'desktop-file-validate', 'dpkg-deb', 'dpkg-shlibdeps',
                                 'appstreamcli') if shutil.which(tool) is None]
    if missing:
        print('missing %s: scripts/install-dependencies.sh installs them' % ', '.join(missing))
        return 1
    WORK = tempfile.mkdtemp(prefix='nuclide3d-package-')
    try:
        PACKAGE = build_package()
        TREE = os.path.join(WORK, 'extracted')
        subprocess.run(['dpkg', '-x', PACKAGE, TREE], check=True)
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        return 0 if program.result.wasSuccessful() else 1
    finally:
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
