// Reads a project.pbxproj with two independent readers of the old-style
// property-list format, the npm packages "xcode" (a project-file parser) and
// "@plist/openstep.parse" (syntax only), and reports on standard output:
//   object KEY ISA            every object, as both readers see it
//   unresolved SETTING VALUE IN-OBJECT
//                             a key used as a value that names no object
//   mismatch ...              the two readers disagree
//   ok COUNT                  the last line when both readers parsed the file
// Keys named after the file name are allowed to dangle. The exit status is 2
// when a reader refuses the file, 1 when anything above is wrong, else 0.
'use strict';
const fs = require('fs');

const file = process.argv[2];
const allowed = new Set(process.argv.slice(3));
const text = fs.readFileSync(file, 'utf8');

let plain;
try {
    plain = require('@plist/openstep.parse').parse(text);
} catch (e) {
    console.log('openstep-error ' + e.message);
    process.exit(2);
}
let parsed;
try {
    const project = require('xcode').project(file);
    project.parseSync();
    parsed = project.hash.project;
} catch (e) {
    console.log('xcode-error ' + e.message);
    process.exit(2);
}

// The xcode reader keeps the quotes of quoted values.
const unquote = (v) => (typeof v === 'string' && v.length >= 2 && v[0] === '"' && v[v.length - 1] === '"')
    ? v.slice(1, -1) : v;

let failed = false;
const objects = plain.objects || {};
const xobjects = parsed.objects || {};
const keys = Object.keys(objects);
const xkeys = Object.keys(xobjects).filter((k) => !k.endsWith('_comment'));
if (keys.length !== xkeys.length || keys.some((k) => !(k in xobjects))) {
    console.log('mismatch object keys: ' + keys.length + ' against ' + xkeys.length);
    failed = true;
}
for (const key of keys) {
    const isa = objects[key].isa;
    const xisa = xobjects[key] ? unquote(xobjects[key].isa) : undefined;
    if (isa !== xisa) {
        console.log('mismatch isa of ' + key + ': ' + isa + ' against ' + xisa);
        failed = true;
    }
    console.log('object ' + key + ' ' + isa);
}

const single = ['mainGroup', 'productRefGroup', 'buildConfigurationList', 'fileRef', 'target',
    'productReference'];
const lists = ['buildConfigurations', 'children', 'files', 'buildPhases', 'dependencies', 'targets'];
const check = (setting, value, where) => {
    if (!(value in objects) && !allowed.has(value)) {
        console.log('unresolved ' + setting + ' ' + value + ' ' + where);
        failed = true;
    }
};
check('rootObject', plain.rootObject, '(top)');
for (const key of keys) {
    const object = objects[key];
    for (const setting of single) {
        if (setting in object)
            check(setting, object[setting], key);
    }
    for (const setting of lists) {
        if (!(setting in object))
            continue;
        if (!Array.isArray(object[setting])) {
            console.log('mismatch ' + setting + ' of ' + key + ' is no list');
            failed = true;
            continue;
        }
        for (const value of object[setting])
            check(setting, value, key);
    }
}
console.log('ok ' + keys.length);
process.exit(failed ? 1 : 0);
