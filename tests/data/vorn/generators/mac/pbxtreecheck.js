// Reads the project.pbxproj files of a tree with the npm package "xcode" (a
// project-file parser), starting at the file given, and checks that every key
// used as a value names an object of the kind its setting asks for, in the file
// it points into: the references inside each file, and a container item
// proxy's remote object in the sub-project file that its containerPortal names
// (read in turn, once each). A reference proxy must claim the path and file
// type of the remote product it stands for. Reports on standard output:
//   file PATH                        each project file read, in order
//   product FILE TARGET TYPE PATH    each native target's product reference
//   proxy FILE TYPE PATH             each reference proxy as it claims its product
//   fileref FILE TYPE PATH           each other file reference, path made absolute
//   bad FILE WHAT                    each reference that does not hold
//   ok COUNT                         the last line: the number of files read
// The exit status is 2 when a file does not parse, 1 when a reference fails,
// else 0.
'use strict';

const fs = require('fs');
const path = require('path');
const xcode = require('xcode');

// The reader keeps the quotes of quoted values and their escapes.
const unquote = (v) => {
    if (typeof v !== 'string' || v.length < 2 || v[0] !== '"' || v[v.length - 1] !== '"')
        return v;
    return v.slice(1, -1).replace(/\\(.)/g, (m, c) => ({ n: '\n', t: '\t' }[c] || c));
};

const targetKinds = ['PBXNativeTarget', 'PBXAggregateTarget'];
const fileKinds = ['PBXFileReference', 'PBXReferenceProxy', 'PBXVariantGroup'];
// The kinds of object each setting may name, by the kind of object holding it.
const single = {
    mainGroup: ['PBXGroup'],
    productRefGroup: ['PBXGroup'],
    buildConfigurationList: ['XCConfigurationList'],
    fileRef: fileKinds,
    target: targetKinds,
    targetProxy: ['PBXContainerItemProxy'],
    productReference: ['PBXFileReference'],
    remoteRef: ['PBXContainerItemProxy'],
};
const lists = {
    buildConfigurations: ['XCBuildConfiguration'],
    children: ['PBXGroup'].concat(fileKinds),
    files: ['PBXBuildFile'],
    buildPhases: null, // any kind ending in "BuildPhase"
    dependencies: ['PBXTargetDependency'],
    targets: targetKinds,
};

const files = new Map(); // absolute project file -> its objects, or null
let failed = false;
let unparsed = false;
const bad = (file, what) => {
    console.log('bad ' + file + ' ' + what);
    failed = true;
};

function read(file) {
    if (files.has(file))
        return files.get(file);
    files.set(file, null);
    let parsed;
    try {
        const project = xcode.project(file);
        project.parseSync();
        parsed = project.hash;
    } catch (e) {
        console.log('bad ' + file + ' does not parse: ' + e.message);
        unparsed = true;
        return null;
    }
    const objects = {};
    for (const [key, object] of Object.entries(parsed.project.objects || {})) {
        if (!key.endsWith('_comment'))
            objects[unquote(key)] = object;
    }
    const entry = { objects, root: unquote(parsed.project.rootObject) };
    files.set(file, entry);
    console.log('file ' + file);
    check(file, entry);
    return entry;
}

// The folder a project file's relative paths are read against: the one
// holding its bundle.
const projectFolder = (file) => path.dirname(path.dirname(file));

function check(file, { objects, root }) {
    const isa = (key) => (key in objects ? unquote(objects[key].isa) : 'nothing');
    const expect = (key, kinds, what) => {
        const kind = isa(key);
        const fits = kinds ? kinds.includes(kind) : kind.endsWith('BuildPhase');
        if (!fits)
            bad(file, what + ' ' + key + ' names ' + kind);
        return fits;
    };

    expect(root, ['PBXProject'], 'rootObject');
    for (const [key, object] of Object.entries(objects)) {
        const kind = unquote(object.isa);
        for (const [setting, kinds] of Object.entries(single)) {
            if (setting in object)
                expect(unquote(object[setting]), kinds, kind + ' ' + key + ' ' + setting);
        }
        for (const [setting, kinds] of Object.entries(lists)) {
            if (!(setting in object))
                continue;
            if (!Array.isArray(object[setting])) {
                bad(file, kind + ' ' + key + ' ' + setting + ' is no list');
                continue;
            }
            for (const value of object[setting]) {
                const name = unquote(typeof value === 'object' ? value.value : value);
                expect(name, kinds, kind + ' ' + key + ' ' + setting);
            }
        }
        if (kind === 'PBXFileReference' && unquote(object.sourceTree) !== 'BUILT_PRODUCTS_DIR') {
            const where = unquote(object.path || '');
            console.log('fileref ' + file + ' '
                + (unquote(object.lastKnownFileType || object.explicitFileType) || '-') + ' '
                + (path.isAbsolute(where) ? where : path.join(projectFolder(file), where)));
        }
        if (kind === 'PBXNativeTarget' && expect(unquote(object.productReference),
            ['PBXFileReference'], 'PBXNativeTarget ' + key + ' productReference')) {
            const product = objects[unquote(object.productReference)];
            console.log('product ' + file + ' ' + unquote(object.name) + ' '
                + unquote(product.explicitFileType || '-') + ' ' + unquote(product.path));
        }
        if (kind === 'PBXProject') {
            const attributes = (object.attributes || {}).TargetAttributes || {};
            for (const [target, values] of Object.entries(attributes)) {
                expect(unquote(target), targetKinds, 'TargetAttributes');
                if ('TestTargetID' in values)
                    expect(unquote(values.TestTargetID), targetKinds, 'TestTargetID');
            }
            for (const reference of object.projectReferences || []) {
                const group = unquote(reference.ProductGroup);
                const portal = unquote(reference.ProjectRef);
                expect(portal, ['PBXFileReference'], 'ProjectRef');
                if (!expect(group, ['PBXGroup'], 'ProductGroup'))
                    continue;
                // The products of a referenced project come from that project.
                for (const child of objects[group].children || []) {
                    const proxy = objects[unquote(child.value || child)];
                    const remote = proxy && objects[unquote(proxy.remoteRef)];
                    if (remote && unquote(remote.containerPortal) !== portal)
                        bad(file, 'ProductGroup ' + group + ' holds a product of another project');
                }
            }
        }
        if (kind === 'PBXContainerItemProxy')
            checkProxy(file, objects, key, object);
        if (kind === 'PBXReferenceProxy') {
            console.log('proxy ' + file + ' ' + (unquote(object.fileType) || '-') + ' '
                + unquote(object.path));
            const item = objects[unquote(object.remoteRef)];
            const remote = item && remoteObject(file, objects, item);
            if (remote && remote.object) {
                if (unquote(object.path) !== unquote(remote.object.path))
                    bad(file, 'PBXReferenceProxy ' + key + ' path ' + unquote(object.path)
                        + ' is not ' + unquote(remote.object.path));
                const type = unquote(remote.object.explicitFileType || remote.object.lastKnownFileType);
                if (unquote(object.fileType) !== type)
                    bad(file, 'PBXReferenceProxy ' + key + ' fileType ' + unquote(object.fileType)
                        + ' is not ' + type);
            }
        }
    }
}

// The file and object a container item proxy names, or null when its portal
// names no project.
function remoteObject(file, objects, proxy) {
    const portalKey = unquote(proxy.containerPortal);
    const portal = objects[portalKey];
    if (!portal)
        return null;
    if (unquote(portal.isa) === 'PBXProject')
        return { file, objects, object: objects[unquote(proxy.remoteGlobalIDString)] };
    if (unquote(portal.isa) !== 'PBXFileReference'
        || unquote(portal.lastKnownFileType) !== 'wrapper.pb-project')
        return null;
    const where = unquote(portal.path);
    const bundle = path.isAbsolute(where) ? where : path.join(projectFolder(file), where);
    const remoteFile = path.join(bundle, 'project.pbxproj');
    if (!fs.existsSync(remoteFile))
        return { file: remoteFile, objects: null, object: null };
    const entry = read(remoteFile);
    if (!entry)
        return { file: remoteFile, objects: null, object: null };
    return { file: remoteFile, objects: entry.objects,
        object: entry.objects[unquote(proxy.remoteGlobalIDString)] };
}

function checkProxy(file, objects, key, proxy) {
    const portalKey = unquote(proxy.containerPortal);
    const portal = objects[portalKey];
    if (!portal || !['PBXProject', 'PBXFileReference'].includes(unquote(portal.isa))) {
        bad(file, 'PBXContainerItemProxy ' + key + ' containerPortal ' + portalKey
            + ' names ' + (portal ? unquote(portal.isa) : 'nothing'));
        return;
    }
    const remote = remoteObject(file, objects, proxy);
    const id = unquote(proxy.remoteGlobalIDString);
    if (!remote) {
        bad(file, 'PBXContainerItemProxy ' + key + ' containerPortal ' + portalKey
            + ' names no project');
        return;
    }
    if (!remote.objects) {
        bad(file, 'PBXContainerItemProxy ' + key + ' points into ' + remote.file
            + ', which cannot be read');
        return;
    }
    if (!remote.object) {
        bad(file, 'PBXContainerItemProxy ' + key + ' remoteGlobalIDString ' + id
            + ' names nothing in ' + remote.file);
        return;
    }
    const kind = unquote(remote.object.isa);
    // A reference (type 2) names a target's product, a target proxy (1) a target.
    if (unquote(proxy.proxyType) === '2') {
        const isProduct = Object.values(remote.objects).some((o) =>
            unquote(o.isa) === 'PBXNativeTarget' && unquote(o.productReference) === id);
        if (kind !== 'PBXFileReference' || !isProduct)
            bad(file, 'PBXContainerItemProxy ' + key + ' remoteGlobalIDString ' + id
                + ' names a ' + kind + ' that is no target\'s product in ' + remote.file);
    } else if (!targetKinds.includes(kind)) {
        bad(file, 'PBXContainerItemProxy ' + key + ' remoteGlobalIDString ' + id + ' names a '
            + kind + ' in ' + remote.file);
    }
}

read(path.resolve(process.argv[2]));
console.log('ok ' + [...files.values()].filter((entry) => entry).length);
process.exit(unparsed ? 2 : failed ? 1 : 0);
