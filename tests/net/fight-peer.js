// A fight channel for the client's tests: a standard socket.io server on a free loopback port, printed on the first
// line, that answers every "handler" event with the given texts as "packet" events, in order.
// Usage: node fight-peer.js TEXT...   It ends when its standard input closes.
const http = require('http');
const { Server } = require('socket.io');

const packets = process.argv.slice(2);
const server = http.createServer();
const io = new Server(server, { transports: ['websocket'] });
io.on('connection', (socket) => {
    socket.on('handler', () => {
        for (const packet of packets)
            socket.emit('packet', packet);
    });
});
server.listen(0, '127.0.0.1', () => process.stdout.write(server.address().port + '\n'));
process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
