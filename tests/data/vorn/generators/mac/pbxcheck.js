// Reads a project.pbxproj with the npm package "xcode" (a project-file parser)
// and reports on standard output:
//   object KEY ISA            every object of the file
//   setting KEY NAME VALUE    every build setting of a configuration as this
//                             reader takes it (of a name given twice, the last);
//                             a list as "list:" and its values joined by "|"
//   unresolved SETTING VALUE IN-OBJECT
//                             a key used as a value that names no object
//   ok COUNT                  the last line when the file parsed
// Keys given after the file name may dangle. The exit status is 2 when the file
// does not parse, 1 when a key dangles, else 0.
'use strict';

const file = process.argv[2];
const allowed = new Set(process.argv.slice(3));

let parsed;
try {
    const project = require('xcode').project(file);
    project.parseSync();
    parsed = project.hash.project;
} catch (e) {
    console.log('xcode-error ' + e.message);
    process.exit(2);
}

// The reader keeps the quotes of quoted values.
const unquote = (v) => (typeof v === 'string' && v.length >= 2 && v[0] === '"'
    && v[v.length - 1] === '"') ? v.slice(1, -1) : v;

const objects = {};
for (const [key, object] of Object.entries(parsed.objects || {})) {
    if (!key.endsWith('_comment'))
        objects[unquote(key)] = object;
}
for (const [key, object] of Object.entries(objects)) {
    console.log('object ' + key + ' ' + unquote(object.isa));
    for (const [name, value] of Object.entries(object.buildSettings || {})) {
        const text = Array.isArray(value) ? 'list:' + value.map(unquote).join('|') : unquote(value);
        console.log('setting ' + key + ' ' + unquote(name) + ' ' + text);
    }
}

let failed = false;
const check = (setting, value, where) => {
    const key = unquote(value);
    if (!(key in objects) && !allowed.has(key)) {
        console.log('unresolved ' + setting + ' ' + key + ' ' + where);
        failed = true;
    }
};
const single = ['mainGroup', 'productRefGroup', 'buildConfigurationList', 'fileRef', 'target',
    'productReference'];
const lists = ['buildConfigurations', 'children', 'files', 'buildPhases', 'dependencies', 'targets'];
check('rootObject', parsed.rootObject, '(top)');
for (const [key, object] of Object.entries(objects)) {
    for (const setting of single) {
        if (setting in object)
            check(setting, object[setting], key);
    }
    for (const setting of lists) {
        if (!(setting in object))
            continue;
        if (!Array.isArray(object[setting])) {
            console.log('notalist ' + setting + ' ' + key);
            failed = true;
            continue;
        }
        for (const value of object[setting])
            check(setting, typeof value === 'object' ? value.value : value, key);
    }
}
console.log('ok ' + Object.keys(objects).length);
process.exit(failed ? 1 : 0);
