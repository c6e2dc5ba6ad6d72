// Connects to one socket.io channel of the game server with the standard client, sends one event with a text
// argument and prints the text of the first "handler" event that comes back.
// Usage: node socketio-peer.js URL EVENT TEXT [WAIT_MS] [LISTEN_MS] [PACKET...]: WAIT_MS holds the connection open
// before sending. With LISTEN_MS the client stays after the reply: it sends each PACKET on the "packet" event, prints
// the text of every "packet" event that arrives within LISTEN_MS, one a line, and then closes.
const { io } = require('socket.io-client');

const [url, event, text, wait, listen, ...packets] = process.argv.slice(2);
const socket = io(url, { transports: ['websocket'], reconnection: false, timeout: 10000 });
const deadline = setTimeout(() => {
    console.error('no answer');
    process.exit(3);
}, 15000 + Number(wait || 0) + Number(listen || 0));

socket.on('connect', () => setTimeout(() => socket.emit(event, text), Number(wait || 0)));
socket.on('disconnect', (reason) => {
    if (reason !== 'io client disconnect') {
        console.error('dropped: ' + reason);
        process.exit(4);
    }
});
let answered = false;
socket.on('handler', (reply) => {
    if (answered)
        return;
    answered = true;
    process.stdout.write(String(reply) + '\n');
    if (!Number(listen || 0)) {
        clearTimeout(deadline);
        socket.close();
        return;
    }
    for (const packet of packets)
        socket.emit('packet', packet);
    setTimeout(() => {
        clearTimeout(deadline);
        socket.close();
    }, Number(listen));
});
socket.on('packet', (packet) => {
    if (answered)
        process.stdout.write(String(packet) + '\n');
});
socket.on('connect_error', (error) => {
    console.error(error.message);
    process.exit(2);
});
