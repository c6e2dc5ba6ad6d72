// A peer for the network tests: plain HTTP routes and a Socket.IO server on one free port.
// Prints "port N" once listening, then one line for everything it hears, so that the test can follow along.
'use strict';
const http = require('http');
const {Server} = require('socket.io');

const held = [];
const say = (line) => process.stdout.write(line + '\n');

const server = http.createServer((request, response) => {
    if (request.url.startsWith('/socket.io/'))
        return;
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
        say(`http ${request.method} ${request.url} ${body}`);
        if (request.url === '/hold') {
            held.push(response);
            return;
        }
        if (request.url === '/release') {
            for (const waiting of held.splice(0))
                waiting.end('released');
        }
        const status = request.url.startsWith('/status/') ? Number(request.url.slice(8)) : 200;
        response.writeHead(status, {'Content-Type' : 'text/plain'});
        response.end(request.url === '/echo' ? body : `done ${request.url}`);
    });
});

// Pings come often, so that a test sees many of them; a client that answers late is still given a fair while.
const io = new Server(server, {transports : [ 'websocket' ], pingInterval : 200, pingTimeout : 1500});
io.on('connection', (socket) => {
    say('socket connected');
    socket.conn.on('packet', (packet) => packet.type === 'pong' && say('socket pong'));
    socket.emit('welcome', 'hello');
    socket.on('echo', (text) => socket.emit('echo', text));
    socket.on('burst', (count) => {
        for (let i = 0; i < Number(count); ++i)
            socket.emit('sequence', String(i));
    });
    socket.on('object', () => socket.emit('object', {ret : 1, list : [ 1, 2 ]}));
    socket.on('bye', () => socket.disconnect(true));
    socket.on('disconnect', (reason) => say(`socket disconnected ${reason}`));
});

server.listen(0, '127.0.0.1', () => say(`port ${server.address().port}`));
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
